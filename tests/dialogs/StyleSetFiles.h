#pragma once
// Small helpers for the style-set tests, which write their own style-sets files and lines.
#include "dialogs/StyleStringList.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>

inline void writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

inline QByteArray readBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// Every entry of a folder, hidden ones too, sorted by code point.
inline QStringList folderEntries(const QString &dir)
{
    QStringList entries = QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    entries.sort();
    return entries;
}

// A style-sets list holding these lines as they stand.
inline TStyleStringList listOf(const QStringList &lines)
{
    TStyleStringList list;
    for (const QString &line : lines)
        list.add(line);
    return list;
}
