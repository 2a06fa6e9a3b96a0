#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QString>
#include <QStringList>

#include <utility>

// What the release tests/releases/reestrutura.cpp restructures: the tables and sequences
// its phases 01 to 13 and 16 expect on the demo installation.
inline const QString Esquema_Reestrutura = QStringLiteral(
    "create table cxa_ant (cod numeric(5) not null, nom varchar(20), pso varchar(10), "
    "constraint cxa_ant_pk primary key (cod)); "
    "insert into cxa_ant values (1, 'caixa maçã', '12.5'), (2, 'Caixa pera', '7'); "
    "create sequence seq_cxa_ant start 40; "
    "create table emb (num numeric(9) not null, obs varchar(10), dsc varchar(30), "
    "constraint emb_pk primary key (num)); "
    "insert into emb values (3, 'x', 'Embalagem Antiga'), (57, 'y', 'embalagem antiga'); "
    "create table velha (x int); create sequence seq_velha; "
    "select oracle_em_bytes('cxa_ant'); select oracle_em_bytes('emb');");

// The files of a folder with their contents, "NAME:content", in the order of their names.
inline QStringList Arquivos_Com_Conteudo(const QString &pasta)
{
    QStringList itens;
    for (QDirIterator it(pasta, QDir::Files | QDir::Hidden); it.hasNext();) {
        QFile f(it.next());
        f.open(QIODevice::ReadOnly);
        itens << it.fileName() + QLatin1Char(':') + QString::fromUtf8(f.readAll());
    }
    itens.sort();
    return itens;
}

// Makes the folder (and those above it) with the given files, "name" and content: the
// report folder the release's phases 14 and 15 work on. False when a file cannot be written.
inline bool Cria_Arquivos(const QString &pasta, std::initializer_list<std::pair<const char *, const char *>> arquivos)
{
    QDir().mkpath(pasta);
    for (const auto &[nome, texto] : arquivos) {
        QFile f(pasta + QLatin1Char('/') + QLatin1String(nome));
        if (!f.open(QIODevice::WriteOnly) || f.write(texto) != qint64(qstrlen(texto)))
            return false;
    }
    return true;
}
