#pragma once

#include <QString>

// The schema the restructuring release (releases/reestrutura.cpp) was written for: its
// tables, sequences and rows, before the release runs.
inline const QString Esquema_Reestruturacao = QStringLiteral(
    "create table cxa_ant (cod numeric(5) not null, nom varchar(20), pso varchar(10), "
    "constraint cxa_ant_pk primary key (cod)); "
    "insert into cxa_ant values (1, 'caixa maçã', '12.5'), (2, 'Caixa pera', '7'); "
    "create sequence seq_cxa_ant start 40; "
    "create table emb (num numeric(9) not null, obs varchar(10), dsc varchar(30), "
    "constraint emb_pk primary key (num)); "
    "insert into emb values (3, 'x', 'Embalagem Antiga'), (57, 'y', 'embalagem antiga'); "
    "create table velha (x int); create sequence seq_velha;");
