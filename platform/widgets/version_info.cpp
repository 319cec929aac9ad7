#include "platform/widgets/version_info.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>

VersionInfo::VersionInfo(QWidget* parent) : VersionInfo(QString::fromLatin1(kResourcePath), parent) {}

VersionInfo::VersionInfo(const QString& path, QWidget* parent) : QWidget(parent)
{
    hide();
    load(path);
}

// The file holds one JSON object of version strings ("FileVersion": "10.0.1.552", ...),
// either at the top level or under "StringFileInfo". Anything unreadable counts as no
// version information at all.
void VersionInfo::load(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QJsonDocument doc = QJsonDocument::fromJson(file.readAll());
    if (!doc.isObject())
        return;
    QJsonObject object = doc.object();
    if (object.value(QStringLiteral("StringFileInfo")).isObject())
        object = object.value(QStringLiteral("StringFileInfo")).toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (it.value().isString())
            values_.insert(it.key(), it.value().toString());
        else if (it.value().isDouble())
            values_.insert(it.key(), QString::number(it.value().toDouble()));
    }
}
