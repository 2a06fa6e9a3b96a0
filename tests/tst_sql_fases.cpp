#include "update/sql_fases.h"

#include <QtTest>

class TesteSqlFases : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void textos_data()
    {
        QTest::addColumn<QString>("obtido");
        QTest::addColumn<QString>("esperado");
        const QString t = QStringLiteral("ETQ");
        const QString c = QStringLiteral("PSO");
        QTest::newRow("04 add holding column")
            << Sql_Adiciona_Campo_Antigo(t, QStringLiteral("NUMBER"), QStringLiteral("10,2"))
            << QStringLiteral("alter table ETQ add OLD_CAMPO NUMBER (10,2)");
        QTest::newRow("04 add holding column, Date has no size")
            << Sql_Adiciona_Campo_Antigo(t, QStringLiteral("Date"), QStringLiteral("7"))
            << QStringLiteral("alter table ETQ add OLD_CAMPO Date");
        QTest::newRow("04 add holding column, DATE is not Date")
            << Sql_Adiciona_Campo_Antigo(t, QStringLiteral("DATE"), QStringLiteral("7"))
            << QStringLiteral("alter table ETQ add OLD_CAMPO DATE (7)");
        QTest::newRow("04 copy out") << Sql_Copia_Para_Campo_Antigo(t, c)
                                     << QStringLiteral("update ETQ set OLD_CAMPO = PSO");
        QTest::newRow("04 empty") << Sql_Esvazia_Campo(t, c) << QStringLiteral("update ETQ set PSO = null");
        QTest::newRow("04 modify, size always written")
            << Sql_Modifica_Campo(t, c, QStringLiteral("DATE"), QStringLiteral("10"))
            << QStringLiteral("alter table ETQ modify PSO DATE (10)");
        QTest::newRow("04 copy back, comma becomes point")
            << Sql_Copia_Do_Campo_Antigo(t, c, QStringLiteral("10,2"))
            << QStringLiteral("update ETQ set PSO = substr(OLD_CAMPO,1,10.2)");
        QTest::newRow("06 maximum") << Sql_Maximo_Campo(t, QStringLiteral("NUM"))
                                    << QStringLiteral("select max(NUM) as NUM from ETQ");
        QTest::newRow("06 sequence, blanks at both ends")
            << Sql_Cria_Sequencia(QStringLiteral("SEQ_ETQ"), 57)
            << QStringLiteral(" create sequence SEQ_ETQ increment by 1 start with 57 nocache order ");
        QTest::newRow("06 sequence beyond 32 bits")
            << Sql_Cria_Sequencia(QStringLiteral("S"), 5000000000LL)
            << QStringLiteral(" create sequence S increment by 1 start with 5000000000 nocache order ");
        QTest::newRow("07 add with size")
            << Sql_Adiciona_Campo(t, QStringLiteral("OBS"), QStringLiteral("VARCHAR2"), QStringLiteral("40"))
            << QStringLiteral("alter table ETQ add OBS VARCHAR2 (40)");
        for (const char *data : {"Date", "DATE", "date"})
            QTest::addRow("07 add %s without size", data)
                << Sql_Adiciona_Campo(t, QStringLiteral("DAT"), QLatin1String(data), QStringLiteral("7"))
                << QStringLiteral("alter table ETQ add DAT ") + QLatin1String(data);
        QTest::newRow("07 fill, quoted") << Sql_Preenche_Campo(t, QStringLiteral("OBS"), QStringLiteral("d'água"))
                                         << QStringLiteral("update ETQ set OBS = 'd''água'");
        QTest::newRow("08 copy from TMP")
            << Sql_Copia_Da_Temporaria(t, QStringLiteral("NUM, PSO"))
            << QStringLiteral("insert into ETQ (NUM, PSO) select NUM, PSO from TMP");
        QTest::newRow("16 select, accent-aware upper case pattern")
            << Sql_Seleciona_Substituicao(t, QStringLiteral("OBS"), QStringLiteral("NUM"),
                                          QStringLiteral("NUM > 0"), QStringLiteral("maçã_1%"))
            << QStringLiteral("select NUM, OBS from ETQ where NUM > 0 and upper(OBS) like "
                              "'%MAÇÃ_1%%' order by NUM");
        QTest::newRow("16 select, quote doubled, ß kept")
            << Sql_Seleciona_Substituicao(t, QStringLiteral("OBS"), QStringLiteral("NUM"),
                                          QStringLiteral("1=1"), QStringLiteral("d'straße"))
            << QStringLiteral("select NUM, OBS from ETQ where 1=1 and upper(OBS) like "
                              "'%D''STRAßE%' order by NUM");
        QTest::newRow("16 update, quoted value")
            << Sql_Atualiza_Substituicao(t, QStringLiteral("OBS"), QStringLiteral("pé d'água"),
                                         QStringLiteral("NUM = 3"))
            << QStringLiteral("update ETQ set OBS = 'pé d''água' where NUM = 3");
        QTest::newRow("06 dialog")
            << Texto_Sequencia_Sem_Tabela(QStringLiteral("seq_maçã"), QStringLiteral("maçã"))
            << QStringLiteral("SEQUÊNCIA\r\n\r\nNão foi possível criar a sequência \"SEQ_MAÇÃ\".\r\n\r\n"
                              "Crie primeiro a tabela \"MAÇÃ\"!");
        QTest::newRow("06 dialog, empty names")
            << Texto_Sequencia_Sem_Tabela(QString(), QString())
            << QStringLiteral("SEQUÊNCIA\r\n\r\nNão foi possível criar a sequência \"\".\r\n\r\n"
                              "Crie primeiro a tabela \"\"!");
    }

    void textos()
    {
        QFETCH(QString, obtido);
        QFETCH(QString, esperado);
        QCOMPARE(obtido, esperado);
    }

    void novoNomeArquivo_data()
    {
        QTest::addColumn<QString>("nome");
        QTest::addColumn<QString>("antigo");
        QTest::addColumn<QString>("novo");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("extension") << "REL.TXT" << "." << "BAK" << "REL.BAK";
        QTest::newRow("first character of the old text kept") << "DADOS_V1.TXT" << "_V1" << "V2.TXT"
                                                               << "DADOS_V2.TXT";
        QTest::newRow("first occurrence") << "A.B.C" << "." << "X" << "A.X";
        QTest::newRow("compared with case") << "rel.txt" << "TXT" << "BAK" << "BAK";
        QTest::newRow("old text missing: the new text alone") << "REL.TXT" << "#" << "NOVO.TXT"
                                                              << "NOVO.TXT";
        QTest::newRow("old text empty") << "REL.TXT" << "" << "X" << "X";
        QTest::newRow("everything empty") << "REL.TXT" << "" << "" << "";
    }

    void novoNomeArquivo()
    {
        QFETCH(QString, nome);
        QFETCH(QString, antigo);
        QFETCH(QString, novo);
        QFETCH(QString, esperado);
        QCOMPARE(Novo_Nome_Arquivo(nome, antigo, novo), esperado);
    }

    void substituiTexto_data()
    {
        QTest::addColumn<QString>("valor");
        QTest::addColumn<QString>("antigo");
        QTest::addColumn<QString>("novo");
        QTest::addColumn<QString>("esperado");
        QTest::newRow("any case") << "ABC Abc abc" << "abc" << "x" << "x x x";
        QTest::newRow("accented, any case") << "MAÇÃ maçã" << "maçã" << "pera" << "pera pera";
        QTest::newRow("wildcards are plain characters") << "a_b axb 50% 50x" << "_" << "-"
                                                        << "a-b axb 50% 50x";
        QTest::newRow("percent plain") << "50% 50x" << "%" << " pct" << "50 pct 50x";
        QTest::newRow("quote") << "d'água" << "'" << "''" << "d''água";
        QTest::newRow("empty old text changes nothing") << "abc" << "" << "x" << "abc";
    }

    void substituiTexto()
    {
        QFETCH(QString, valor);
        QFETCH(QString, antigo);
        QFETCH(QString, novo);
        QFETCH(QString, esperado);
        QCOMPARE(Substitui_Texto(valor, antigo, novo), esperado);
    }
};

QTEST_GUILESS_MAIN(TesteSqlFases)
#include "tst_sql_fases.moc"
