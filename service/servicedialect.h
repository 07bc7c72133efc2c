#pragma once
#include <QString>
#include <QStringList>
#include <QVector>

class QSqlDatabase;

// Where the service's data lives and what differs between the two stores:
// a SQLite file (one process) or a PostgreSQL database shared by several
// service processes. Statements elsewhere are written once in the SQL both
// understand; the schemas, connection set-up and the cross-process locks are
// the only dialect-specific parts and live here.
class ServiceDialect
{
public:
    // `location`: a file path, or "postgresql://user[:password]@host[:port]/dbname".
    explicit ServiceDialect(const QString &location);

    static bool isDatabaseUrl(const QString &location);
    bool isPostgres() const { return m_postgres; }
    // The location without its password, for messages.
    QString displayName() const;
    // Empty when the location can be used; else why not.
    QString locationError() const;

    // Opens a connection named `name` on the calling thread.
    QSqlDatabase connect(const QString &name, const QString &instanceTag) const;
    // Statements run once when the store is opened.
    QStringList openSetup() const;
    // Statements run once on every fresh connection.
    QStringList connectionSetup() const;

    // Each entry raises the schema by one version: the statements to run.
    QVector<QStringList> migrations() const;
    QStringList versionTable() const;
    QString readVersion() const;
    QString writeVersion(int version) const;

    // Statement taking the lock that serializes migrations across processes
    // (empty for SQLite: its own file lock does).
    QString migrationLock() const;
    // Statement taking (or, when `tryOnly`, trying: one boolean row) the lock
    // that serializes writers across processes for the rest of the transaction.
    QString writeLock(bool tryOnly) const;
    // Session-level lock held around the first-run seed, and its release.
    QString seedLock(bool release) const;

    // Name of the notification sent when bills change (PostgreSQL).
    static QString billChannel();

private:
    QString m_location;
    bool m_postgres = false;
    QString m_host, m_user, m_password, m_database;
    int m_port = 5432;
};
