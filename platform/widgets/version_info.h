#pragma once

#include <QHash>
#include <QString>
#include <QWidget>

// Non-visual component kept as a hidden widget: the running program's version information,
// read once when created from the resource compiled into the executable.
class VersionInfo : public QWidget {
    Q_OBJECT

public:
    static constexpr const char* kResourcePath = ":/version/version.json";

    explicit VersionInfo(QWidget* parent = nullptr);
    // Reads another file instead (for tests).
    VersionInfo(const QString& path, QWidget* parent);

    bool hasInfo() const { return !values_.isEmpty(); }
    // Empty when there is no version information or no such entry.
    QString value(const QString& key) const { return values_.value(key); }
    QString fileVersion() const { return value(QStringLiteral("FileVersion")); }
    QString productVersion() const { return value(QStringLiteral("ProductVersion")); }

private:
    void load(const QString& path);

    QHash<QString, QString> values_;
};
