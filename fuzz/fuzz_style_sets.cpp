// Feeds arbitrary bytes to the style-sets reader as a loaded file, then selects, looks up and
// lists every line. Nothing may crash; a second preparation changes nothing; and the text the
// lines are written as reads back to exactly that text.
#include "dialogs/ZavAdvStyleSet.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <utility>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > static_cast<size_t>(kMaxStyleFileBytes))
        return 0;
    TZavAdvStyleSet styles(nullptr);
    TStyleStringList *list = styles.SetList();
    list->loadFromBytes(QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size)));
    list->prepareLoadedLines();
    for (const QString &line : std::as_const(*list).lines())
        if (!IsStyleLine(line) && !IsSetHeader(line))
            std::abort();
    const QStringList prepared = list->lines();
    list->prepareLoadedLines();
    if (list->lines() != prepared)
        std::abort();

    const QByteArray written = list->toBytes();
    TStyleStringList again;
    again.loadFromBytes(written);
    again.prepareLoadedLines();
    if (again.toBytes() != written)
        std::abort();

    // Read through a const view: a writable access to a line counts as a change of the lines.
    const TStyleStringList &lines = *list;
    for (int p = 0; p < lines.count(); ++p) {
        const int index = StyleLineIndex(lines[p], p);
        styles.setStyleIndex(index);
        (void)styles.GetPointText(index);
        const TZavStyleInfo info = styles.CurrentStyle();
        if (info.PointStyle < qyxpsCross || info.PointStyle > qyxpsCustom || info.LineStyle < 0 || info.LineStyle > 255)
            std::abort();
    }
    for (const int index : {-1, 0, 1, INT_MAX, INT_MIN})
        styles.setStyleIndex(index);
    (void)styles.MaxIndex();
    styles.LoadDefaultStyle();
    QList<TStyleListItem> items;
    styles.CreateList(items);
    return 0;
}
