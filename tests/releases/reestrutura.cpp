// A release that restructures the schema and the installation's files: phases 01 to 17
// switched on, with entries on passes of their own.

#include "update/release.h"

const Release &Release_Atual()
{
    static const Release release = [] {
        Release r;
        r.nome = QStringLiteral("reestrutura");
        for (int fase = 1; fase <= 17; ++fase)
            r.fases[static_cast<std::size_t>(fase - 1)] = true;
        r.renomeia_tabelas = {{.passo = 10, .Tab_Ant = QStringLiteral("CXA_ANT"), .Tab_Nov = QStringLiteral("CXA"),
                               .Cpo_Chv = QStringLiteral("COD")}};
        r.renomeia_sequencias = {{.passo = 20, .Seq_Ant = QStringLiteral("SEQ_CXA_ANT"),
                                  .Seq_Nov = QStringLiteral("SEQ_CXA")}};
        r.renomeia_campos = {{.passo = 30, .Tab = QStringLiteral("CXA"), .Cpo_Ant = QStringLiteral("NOM"),
                              .Cpo_Nov = QStringLiteral("DSC"), .Cpo_Chv = QStringLiteral("COD"),
                              .Recria_PK = true}};
        r.altera_campos = {{.passo = 40, .Tab = QStringLiteral("CXA"), .Cpo = QStringLiteral("PSO"),
                            .Tip_Ant = QStringLiteral("VARCHAR2"), .Tam_Ant = QStringLiteral("10"),
                            .Tip_Nov = QStringLiteral("NUMBER"), .Tam_Nov = QStringLiteral("10,2"),
                            .Cpo_Chv = QStringLiteral("COD"), .Recria_PK = true}};
        r.cria_tabelas = {{.passo = 50, .Tab = QStringLiteral("CLB"),
                           .Def_Cpo = QStringLiteral("COD NUMBER (5) not null, NOM VARCHAR2(30), DAT DATE"),
                           .Cpo_Chv = QStringLiteral("COD")}};
        r.cria_sequencias = {{.passo = 60, .Tab = QStringLiteral("EMB"), .Cpo = QStringLiteral("NUM"),
                              .Seq = QStringLiteral("SEQ_EMB")}};
        r.cria_campos_final = {{.passo = 70, .Tab = QStringLiteral("CXA"), .Cpo = QStringLiteral("ATV"),
                                .Tip = QStringLiteral("VARCHAR2"), .Tam = QStringLiteral("3"),
                                .Vlr = QStringLiteral("Sim")}};
        r.reordena_campos = {{.passo = 80, .Tab = QStringLiteral("EMB"),
                              .Def_Cpo = QStringLiteral("DSC VARCHAR2 (30), NUM NUMBER (9) not null"),
                              .Lst_Cpo = QStringLiteral("NUM, DSC"), .Cpo_Chv = QStringLiteral("NUM")}};
        r.exclui_tabelas = {{.passo = 5, .Tab = QStringLiteral("VELHA")}};
        r.exclui_sequencias = {{.passo = 6, .Seq = QStringLiteral("SEQ_VELHA")}};
        r.exclui_campos = {{.passo = 90, .Tab = QStringLiteral("CLB"), .Cpo = QStringLiteral("DAT")}};
        r.exclui_arquivos = {{.passo = 1, .Arq = QStringLiteral("C:\\Quelvani\\Rel\\APAGA.TXT")},
                             {.passo = 2, .Arq = QStringLiteral("C:\\Quelvani\\Rel\\*.LOG")}};
        r.renomeia_arquivos = {{.passo = 3, .Pst = QStringLiteral("C:\\Quelvani\\Rel\\"), .Trc = QStringLiteral("REL"),
                                .Str_Ant = QStringLiteral("."), .Str_Nov = QStringLiteral("BAK")}};
        r.substitui_strings = {{.passo = 100, .Tab = QStringLiteral("EMB"), .Cpo = QStringLiteral("DSC"),
                                .Cpo_Chv = QStringLiteral("NUM"), .Cnd = QStringLiteral("NUM = 57"),
                                .Str_Ant = QStringLiteral("embalagem"), .Str_Nov = QStringLiteral("Caixa"),
                                .Cnd_Atu = QStringLiteral("NUM = 57")}};
        return r;
    }();
    return release;
}
