#pragma once

#include <QByteArrayList>
#include <QStringList>

// The seven backup and restore files, in the order they are written.
inline const QStringList Arquivos_Backup = {QStringLiteral("Parametros"), QStringLiteral("0-Backup.bat"),
                                  QStringLiteral("1-Manha.bat"), QStringLiteral("2-Tarde.bat"),
                                  QStringLiteral("3-Noite.bat"), QStringLiteral("0-Restore.bat"),
                                  QStringLiteral("Drop_Create_User.sql")};

// The update tool's case with PST_BKP 'D:\Copias', version 215, company Pomarella, spelled
// out byte for byte.
inline const QByteArrayList exemploPomarella = {
    "USERID=SYSTEM/DRAVON\r\n"
    "DIRECTORY=DATA_PUMP_DIR\r\n"
    "DUMPFILE=X.DMP\r\n"
    "SCHEMAS=TARNELO\r\n"
    "GRANTS=Y\r\n",

    "EXPDP parfile=Parametros\r\n"
    "COPY /y \"C:\\app\\quelvani\\product\\21c\\admin\\XE\\dpdump\\X.DMP\" "
    "\"D:\\Copias\\Quelvani\\215-POMARELLA.DMP\"\r\n",

    "EXPDP parfile=Parametros\r\n"
    "COPY /y \"C:\\app\\quelvani\\product\\21c\\admin\\XE\\dpdump\\X.DMP\" "
    "\"D:\\Copias\\Quelvani\\POMARELLA-1M.DMP\"\r\n",

    "EXPDP parfile=Parametros\r\n"
    "COPY /y \"C:\\app\\quelvani\\product\\21c\\admin\\XE\\dpdump\\X.DMP\" "
    "\"D:\\Copias\\Quelvani\\POMARELLA-2T.DMP\"\r\n",

    "EXPDP parfile=Parametros\r\n"
    "COPY /y \"C:\\app\\quelvani\\product\\21c\\admin\\XE\\dpdump\\X.DMP\" "
    "\"D:\\Copias\\Quelvani\\POMARELLA-3N.DMP\"\r\n",

    "rem COPY /y \"D:\\Copias\\Quelvani\\X.DMP\" "
    "\"C:\\app\\quelvani\\product\\21c\\admin\\XE\\dpdump\\X.DMP\"\r\n"
    "rem SQLPLUS @Drop_Create_User.sql\r\n"
    "rem IMPDP parfile=Parametros\r\n"
    "rem PAUSE\r\n",

    "rem SYSTEM/DRAVON\r\n"
    "rem ALTER SESSION SET \"_ORACLE_SCRIPT\" = TRUE;\r\n"
    "rem DROP USER TARNELO CASCADE;\r\n"
    "rem CREATE USER TARNELO IDENTIFIED BY VELQUOR DEFAULT TABLESPACE USERS TEMPORARY "
    "TABLESPACE TEMP QUOTA UNLIMITED ON USERS;\r\n"
    "rem GRANT DBA TO TARNELO;\r\n"
    "rem EXIT;\r\n",
};

