#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

namespace vdPlatform {

// The string part of an executable's version resource: the translations it lists and its string
// tables, looked up the way the resource's own query does.
struct VersionStrings
{
    struct Translation
    {
        quint16 language = 0;
        quint16 codePage = 0;
    };

    QList<Translation> translations; // in stored order
    // Values keyed by "llllcccc\Key": language and code page as four lower-case hex digits each.
    QHash<QString, QString> values;

    // The string names a version resource defines, in their customary order.
    static const QStringList& standardKeys()
    {
        static const QStringList keys{QStringLiteral("Comments"),         QStringLiteral("InternalName"),
                                      QStringLiteral("ProductName"),      QStringLiteral("CompanyName"),
                                      QStringLiteral("LegalCopyright"),   QStringLiteral("ProductVersion"),
                                      QStringLiteral("FileDescription"),  QStringLiteral("LegalTrademarks"),
                                      QStringLiteral("PrivateBuild"),     QStringLiteral("FileVersion"),
                                      QStringLiteral("OriginalFilename"), QStringLiteral("SpecialBuild")};
        return keys;
    }

    static QString tableKey(quint16 language, quint16 codePage, const QString& key)
    {
        return QStringLiteral("%1%2\\%3")
            .arg(language, 4, 16, QLatin1Char('0'))
            .arg(codePage, 4, 16, QLatin1Char('0'))
            .arg(key);
    }
    // False when the table or the key is missing.
    bool value(quint16 language, quint16 codePage, const QString& key, QString* out) const
    {
        const auto it = values.constFind(tableKey(language, codePage, key));
        if (it == values.constEnd())
            return false;
        *out = *it;
        return true;
    }
};

} // namespace vdPlatform
