/*
 * Tests name endings against one shared list, which starts empty and then matches nothing.
 */
#include "acquisition/DetailExtensions.h"

QStringList detailExtensions;

bool hasDetailExtension(const QString& name, qsizetype length)
{
    // With length 5, "a.dll.bak" is tested as "a.dll".
    const QStringView head = QStringView(name).left(length);
    for (const QString& ending : detailExtensions) {
        if (head.endsWith(ending, Qt::CaseSensitive))
            return true;
    }
    return false;
}
