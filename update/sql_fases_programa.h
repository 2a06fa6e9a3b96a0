#pragma once

#include <QString>

// Statement texts and report paths of phases 19 to 22, built without a database so that a
// release's plan can be printed from them. Texts go in through QuotedStr, numbers bare.

// Phase 19: the screen's grants, then the screen; the number is compared as quoted text.
QString Sql_Exclui_Acessos_Tela(int Num_Tel);
QString Sql_Exclui_Tela(int Num_Tel);

// Phase 20, before its loop: every administrator's grants, then every screen.
QString Sql_Exclui_Acessos_Administradores();
QString Sql_Exclui_Telas();
// Phase 20, for each catalogued screen.
QString Sql_Inclui_Tela(int num, const QString &Nme_Tel, const QString &Des_Tel);
QString Sql_Filiais_Estoque();
QString Sql_Administradores_Ativos();
// The branch code goes in as the text the database gave for it.
QString Sql_Inclui_Acesso(const QString &filCod, const QString &usuIdt, int telNum);

// Phase 21: the tables holding a column whose name contains the fragment, and the report.
QString Sql_Onde_Usa_Campo(const QString &Cpo);
QString Arquivo_Onde_Usa_Campo(const QString &Cpo);
// A report line: the table name filled with dots up to column 25, then the column name.
QString Linha_Onde_Usa_Campo(const QString &tabela, const QString &coluna);

// Phase 22.
inline const QString Pasta_Atualizacao = QStringLiteral("C:\\OneDrive\\Quelvani\\Atualizacao\\");
QString Arquivo_Romaneio_Da_Empresa(const QString &empresa);
QString Sql_Romaneios();
// Sums of the issues of one packing list and of the order items issued under its number.
QString Sql_Baixas_Romaneio(const QString &numero);
QString Sql_Baixas_Pedido(const QString &numero);
