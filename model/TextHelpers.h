#pragma once
#include <QByteArray>
#include <QString>

// The token splitters every stored line is read with, and small text utilities. A splitter
// removes the head and its separator from the source and returns the head; with no separator
// the whole source is the head and the source becomes empty.

QString NextField(QString &src, const QString &sep);
QString NextCommaField(QString &src);
QString NextEqualsField(QString &src);
QString NextTabField(QString &src);
QString NextBarField(QString &src);
QString NextDotField(QString &src);
// As NextField at the last separator; what remains is cut to at most 999 characters.
QString NextFieldLast(QString &src, const QString &sep);
QString NextCommaFieldLast(QString &src);

// Reads a drawing key line "name,page,pathIndex=rest"; a name may contain commas.
void SplitNamePagePath(const QString &text, QString &name, QString &rest, int &page, int &pathIdx);
QString StripTrailingCRLF(const QString &text);
// Everything after the third comma of a line (the text of a comment line, which may itself
// hold commas); empty when the line has fewer commas.
QString TextAfterThirdComma(const QString &line);
// Value with `digits` significant digits, with the given decimal mark.
QString FormatSignificant(int digits, double value, QChar decimalMark = u'.');
QString MakePageFileName(const QString &fileName, int page);

// 8-bit helpers for replies of the web service.
int AnsiTextPos(const QByteArray &sub, const QByteArray &text);
QByteArray ExtractTagValue(const QByteArray &name, const QByteArray &text);
QByteArray ExtractAfterTag(const QByteArray &name, const QByteArray &text);
