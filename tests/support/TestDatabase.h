#pragma once

#include <QString>
#include <QTemporaryDir>

#include <memory>

class SqlConnection;

// The database the build made, as the program ships it.
QString builtShippedDatabase();

// A program layout in a temporary folder: bin/rigwright beside Resources/rigwrightdata.sqlite
// (a copy of the built file) and an empty application-data folder.
class TestInstall
{
public:
    TestInstall();

    bool isValid() const { return m_dir.isValid(); }
    QString executable() const;
    QString shippedFile() const;
    QString dataFolder() const;
    QString workingFile() const;

    // Replaces the shipped file with arbitrary bytes.
    void replaceShippedFile(const QByteArray &content) const;
    // Replaces the shipped file with a database encrypted with another key.
    void replaceShippedFileWithKey(const QString &key) const;

private:
    QTemporaryDir m_dir;
};

// A connection to a fresh copy of the shipped database in `dir`; null on failure.
std::unique_ptr<SqlConnection> connectFreshWorkingCopy(const QTemporaryDir &dir);
