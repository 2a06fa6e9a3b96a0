#pragma once

#include "apoio/base_teste.h"
#include "apoio/maquina_teste.h"
#include "data/data_module.h"
#include "shared/globais.h"
#include "shared/quelvani.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>

// The demo installation an engine test runs against: the process globals reset, a clean
// database with the suite's tables, the data module (also as `dm`), drive C: in a temporary
// folder that holds `pasta`, the substitute platform, and the company Pomarella at data
// version 214.
struct InstalacaoTeste {
    explicit InstalacaoTeste(const QString &pasta = QStringLiteral("Quelvani/Dados"))
    {
        Reinicia_Globais();
        BaseTeste::Instancia().Recria();
        modulo = std::make_unique<Tdm>();
        dm = modulo.get();
        QDir(raiz.path()).mkpath(pasta);
        qputenv("QUELVANI_RAIZ", QFile::encodeName(raiz.path()));
        Empresa = StrToTQuelvani(QStringLiteral("Pomarella"));
        Versao_Atual = 214;
    }
    ~InstalacaoTeste() { dm = nullptr; }
    InstalacaoTeste(const InstalacaoTeste &) = delete;
    InstalacaoTeste &operator=(const InstalacaoTeste &) = delete;

    std::unique_ptr<Tdm> modulo;
    QTemporaryDir raiz;
    MaquinaTeste maquina;
};
