/*
 * Cuts stored lines into fields, formats numbers and page file names, and picks tag values out of
 * 8-bit replies. SplitNamePagePath chains the splitters to take a drawing key apart. A splitter
 * changes the string passed in, so repeated calls walk along a line; nothing else is kept between
 * calls.
 */
#include "model/TextHelpers.h"

#include "platform/rtl/FileNames.h"
#include "platform/rtl/NumberText.h"
#include "platform/rtl/Rounding.h"

#include <cmath>

QString NextField(QString &src, const QString &sep)
{
    if (src.isEmpty())
        return {};
    // An empty separator counts as not found, so the whole text becomes the head.
    const qsizetype p = sep.isEmpty() ? -1 : src.indexOf(sep);
    if (p < 0) {
        QString head = src;
        src.clear();
        return head;
    }
    QString head = src.left(p);
    src.remove(0, p + sep.size());
    return head;
}

QString NextCommaField(QString &src)
{
    return NextField(src, QStringLiteral(","));
}
QString NextEqualsField(QString &src)
{
    return NextField(src, QStringLiteral("="));
}
QString NextTabField(QString &src)
{
    return NextField(src, QStringLiteral("\t"));
}
QString NextBarField(QString &src)
{
    return NextField(src, QStringLiteral("|"));
}
QString NextDotField(QString &src)
{
    return NextField(src, QStringLiteral("."));
}

QString NextFieldLast(QString &src, const QString &sep)
{
    if (src.isEmpty())
        return {};
    const qsizetype p = sep.isEmpty() ? -1 : src.lastIndexOf(sep);
    if (p < 0) {
        QString head = src;
        src.clear();
        return head;
    }
    QString head = src.left(p);
    src = src.mid(p + sep.size(), 999);
    return head;
}

QString NextCommaFieldLast(QString &src)
{
    return NextFieldLast(src, QStringLiteral(","));
}

void SplitNamePagePath(const QString &text, QString &name, QString &rest, int &page, int &pathIdx)
{
    rest = text;
    QString key = NextEqualsField(rest);
    QString tail = key;
    // Numbers are peeled off from the right so that commas in the name survive: "A,B,2,5" gives
    // pathIdx 5, then page 2 and name "A,B". A key without commas leaves tail empty, which yields
    // pathIdx -1 and page 0.
    QString remainder = NextCommaFieldLast(tail);
    pathIdx = rtl::StrToIntDef(tail, -1);
    tail = remainder;
    name = NextCommaFieldLast(tail);
    page = rtl::StrToIntDef(tail, 0);
}

QString StripTrailingCRLF(const QString &text)
{
    if (text.endsWith(QLatin1String("\r\n")))
        return text.left(text.size() - 2);
    return text;
}

QString TextAfterThirdComma(const QString &line)
{
    qsizetype p = -1;
    for (int i = 0; i < 3; ++i) {
        p = line.indexOf(u',', p + 1);
        if (p < 0)
            return {};
    }
    return line.mid(p + 1);
}

QString FormatSignificant(int digits, double value, QChar decimalMark)
{
    if (digits < 1)
        digits = 1;
    int d = digits - 1;
    // d is the number of decimals: 3 digits of 0.0123 give 3 - (-1) = 4. Zero and non-finite
    // values have no usable logarithm and keep digits - 1.
    if (value != 0 && std::isfinite(value))
        d = digits - (static_cast<int>(std::floor(std::log10(std::fabs(value)))) + 1);
    if (d < 0) {
        // A negative d rounds left of the decimal mark: 1234.5 with 3 digits has d = -1, so 123.45
        // becomes 123 and prints as 1230.
        const double f = std::pow(10.0, d);
        return rtl::FormatFixed(static_cast<double>(rtl::Round(value * f)) / f, 0, decimalMark);
    }
    return rtl::FormatFixed(value, d, decimalMark);
}

QString MakePageFileName(const QString &fileName, int page)
{
    const QString folder = rtl::ExtractFilePath(fileName);
    const QString name = rtl::ExtractFileName(fileName);
    // Searching the name alone keeps a dot in a folder from being taken for the extension;
    // "plan.v2.pdf" with page 3 becomes "plan.v2 - Page 3.pdf".
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString base = dot >= 0 ? name.left(dot) : name;
    const QString ext = dot >= 0 ? name.mid(dot) : QString();
    return folder + base + QStringLiteral(" - Page ") + QString::number(page) + ext;
}

int AnsiTextPos(const QByteArray &sub, const QByteArray &text)
{
    if (sub.isEmpty() || text.isEmpty() || sub.size() > text.size())
        return 0;
    return static_cast<int>(text.indexOf(sub)) + 1;
}

QByteArray ExtractTagValue(const QByteArray &name, const QByteArray &text)
{
    // Without its opening tag a reply has no value: slicing from position 0 would hand back
    // whatever precedes the closing tag.
    const int a = AnsiTextPos("<" + name + ">", text);
    const int c = AnsiTextPos("</" + name + ">", text);
    const int b = static_cast<int>(name.size());
    if (a == 0 || c == 0)
        return {};
    // For a one-letter name whose opening tag starts the text and is followed by two characters of
    // value, a is 1 and c is 6, so length is 2 and start is 4. A closing tag ahead of the opening
    // one makes length negative and gives an empty result.
    const int length = c - b - a - 2;
    const int start = a + b + 2; // one-based
    if (length < 1 || start < 1 || start - 1 + length > text.size())
        return {};
    return text.mid(start - 1, length);
}

QByteArray ExtractAfterTag(const QByteArray &name, const QByteArray &text)
{
    const QByteArray closing = "</" + name + ">";
    const int c = AnsiTextPos(closing, text);
    if (c == 0)
        return {};
    return text.mid(c - 1 + closing.size());
}
