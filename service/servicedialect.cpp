#include "servicedialect.h"

#include <QSqlDatabase>
#include <QUrl>
#include <QUrlQuery>

namespace {

// Keys of the PostgreSQL advisory locks, shared by every service process.
const int kMigrationLock = 5655001;
const int kWriteLock = 5655002;
const int kSeedLock = 5655003;

// Each entry raises the schema by one version; never edit a landed entry,
// append a new one.
const QStringList &sqliteMigrations()
{
    static const QStringList steps{
        // 1: accounts, tiers, bill libraries, projects, bills, saving tasks, prices
        QStringLiteral(
            "CREATE TABLE users(id INTEGER PRIMARY KEY, username TEXT NOT NULL UNIQUE, display_name TEXT NOT NULL,"
            " salt BLOB NOT NULL, hash BLOB NOT NULL, iterations INTEGER NOT NULL);"
            "CREATE TABLE sessions(token TEXT PRIMARY KEY, user_id INTEGER NOT NULL, created TEXT NOT NULL);"
            "CREATE TABLE enterprises(id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE);"
            "CREATE TABLE members(enterprise_id INTEGER NOT NULL, user_id INTEGER NOT NULL,"
            " role TEXT NOT NULL CHECK(role IN ('read','write','admin')), PRIMARY KEY(enterprise_id, user_id));"
            "CREATE TABLE enterprise_sessions(token TEXT PRIMARY KEY, enterprise_id INTEGER NOT NULL,"
            " user_id INTEGER NOT NULL, parent_session TEXT NOT NULL DEFAULT '', created TEXT NOT NULL);"
            "CREATE TABLE libraries(id INTEGER PRIMARY KEY, tier INTEGER NOT NULL, owner INTEGER NOT NULL,"
            " name TEXT NOT NULL, created TEXT NOT NULL, UNIQUE(tier, owner, name));"
            "CREATE TABLE chapters(id TEXT PRIMARY KEY, library_id INTEGER NOT NULL, parent_id TEXT NOT NULL DEFAULT '',"
            " name TEXT NOT NULL, sort INTEGER NOT NULL DEFAULT 0);"
            "CREATE TABLE projects(id INTEGER PRIMARY KEY, tier INTEGER NOT NULL, owner INTEGER NOT NULL,"
            " xmmc TEXT NOT NULL, dxmc TEXT NOT NULL DEFAULT '', dwmc TEXT NOT NULL DEFAULT '',"
            " qdgf TEXT NOT NULL DEFAULT '', jjde TEXT NOT NULL DEFAULT '', jsfs TEXT NOT NULL DEFAULT '',"
            " zhdjfs TEXT NOT NULL DEFAULT '', hbgd TEXT NOT NULL DEFAULT '', dd TEXT NOT NULL DEFAULT '',"
            " jgjzsj TEXT NOT NULL DEFAULT '', jsxs TEXT NOT NULL DEFAULT '', zjsjlx TEXT NOT NULL DEFAULT '',"
            " uploader_id INTEGER NOT NULL DEFAULT 0, gc_type INTEGER NOT NULL DEFAULT 1, created TEXT NOT NULL);"
            "CREATE TABLE bills(id INTEGER PRIMARY KEY, tier INTEGER NOT NULL, owner INTEGER NOT NULL,"
            " source INTEGER NOT NULL, library_id INTEGER NOT NULL DEFAULT 0, chapter_id TEXT NOT NULL DEFAULT '',"
            " project_id INTEGER NOT NULL DEFAULT 0, task_id TEXT NOT NULL DEFAULT '',"
            " qdbh TEXT NOT NULL, xmmc TEXT NOT NULL, jldw TEXT NOT NULL DEFAULT '', xmtz TEXT NOT NULL DEFAULT '',"
            " gznr TEXT NOT NULL DEFAULT '', zhdj REAL NOT NULL DEFAULT 0, zjnr TEXT NOT NULL DEFAULT '',"
            " dxmc TEXT NOT NULL DEFAULT '', created TEXT NOT NULL);"
            "CREATE TABLE saving_tasks(id TEXT PRIMARY KEY, tier INTEGER NOT NULL, owner INTEGER NOT NULL,"
            " user_id INTEGER NOT NULL, library_id INTEGER NOT NULL, chapter_id TEXT NOT NULL, mark INTEGER NOT NULL,"
            " qdcount INTEGER NOT NULL, uploaded INTEGER NOT NULL DEFAULT 0, created TEXT NOT NULL);"
            "CREATE TABLE price_libraries(id TEXT PRIMARY KEY, tier INTEGER NOT NULL, owner INTEGER NOT NULL,"
            " name TEXT NOT NULL, created TEXT NOT NULL, UNIQUE(tier, owner, name));"
            "CREATE TABLE material_prices(id INTEGER PRIMARY KEY, library_id TEXT NOT NULL, clbm TEXT NOT NULL DEFAULT '',"
            " clmc TEXT NOT NULL, ggxh TEXT NOT NULL DEFAULT '', dw TEXT NOT NULL DEFAULT '', cd TEXT NOT NULL DEFAULT '',"
            " cj TEXT NOT NULL DEFAULT '', djhs REAL NOT NULL, djbhs REAL NOT NULL, jgjzsj TEXT NOT NULL DEFAULT '',"
            " gcdd TEXT NOT NULL DEFAULT '', xmmc TEXT NOT NULL DEFAULT '')"),
        // 2: lookups by owner and parent
        QStringLiteral(
            "CREATE INDEX idx_sessions_user ON sessions(user_id);"
            "CREATE INDEX idx_chapters_parent ON chapters(library_id, parent_id, sort);"
            "CREATE INDEX idx_bills_scope ON bills(tier, owner, source);"
            "CREATE INDEX idx_bills_project ON bills(project_id);"
            "CREATE INDEX idx_projects_scope ON projects(tier, owner);"
            "CREATE INDEX idx_prices_library ON material_prices(library_id)"),
        // 3: sessions of the material price servers, opened with the Korvane login
        QStringLiteral("ALTER TABLE enterprise_sessions ADD COLUMN kind TEXT NOT NULL DEFAULT 'pri'"),
        // 4: only digests of tokens are kept (earlier logins end), enterprise
        // tokens derived from their session, idle enterprise logins expire
        QStringLiteral("DELETE FROM enterprise_sessions;"
                       "DELETE FROM sessions;"
                       "ALTER TABLE enterprise_sessions ADD COLUMN nonce TEXT NOT NULL DEFAULT '';"
                       "ALTER TABLE enterprise_sessions ADD COLUMN last_used TEXT NOT NULL DEFAULT '';"
                       "CREATE INDEX idx_enterprise_sessions_parent ON enterprise_sessions(parent_session)"),
    };
    return steps;
}


// The PostgreSQL schema matches the newest SQLite one. Differences: identity
// columns for the generated ids, DOUBLE PRECISION for money, BYTEA for hash
// bytes, an explicit "rowid" where statements order by insertion, instr()
// defined over strpos(), and a log of bill changes that the other service
// processes follow to keep their matching index current.
const QVector<QStringList> &postgresMigrations()
{
    static const QVector<QStringList> steps{
        {
            QStringLiteral("CREATE TABLE users(id INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,"
                           " username TEXT NOT NULL UNIQUE, display_name TEXT NOT NULL,"
                           " salt BYTEA NOT NULL, hash BYTEA NOT NULL, iterations INTEGER NOT NULL)"),
            QStringLiteral("CREATE TABLE sessions(token TEXT PRIMARY KEY, user_id INTEGER NOT NULL, created TEXT NOT NULL)"),
            QStringLiteral("CREATE TABLE enterprises(id INTEGER PRIMARY KEY, name TEXT NOT NULL UNIQUE)"),
            QStringLiteral("CREATE TABLE members(enterprise_id INTEGER NOT NULL, user_id INTEGER NOT NULL,"
                           " role TEXT NOT NULL CHECK(role IN ('read','write','admin')), PRIMARY KEY(enterprise_id, user_id))"),
            QStringLiteral("CREATE TABLE enterprise_sessions(token TEXT PRIMARY KEY, enterprise_id INTEGER NOT NULL,"
                           " user_id INTEGER NOT NULL, parent_session TEXT NOT NULL DEFAULT '', created TEXT NOT NULL,"
                           " kind TEXT NOT NULL DEFAULT 'pri', nonce TEXT NOT NULL DEFAULT '',"
                           " last_used TEXT NOT NULL DEFAULT '', rowid BIGINT GENERATED ALWAYS AS IDENTITY)"),
            QStringLiteral("CREATE TABLE libraries(id INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,"
                           " tier INTEGER NOT NULL, owner INTEGER NOT NULL, name TEXT NOT NULL, created TEXT NOT NULL,"
                           " UNIQUE(tier, owner, name))"),
            QStringLiteral("CREATE TABLE chapters(id TEXT PRIMARY KEY, library_id INTEGER NOT NULL,"
                           " parent_id TEXT NOT NULL DEFAULT '', name TEXT NOT NULL, sort INTEGER NOT NULL DEFAULT 0)"),
            QStringLiteral("CREATE TABLE projects(id INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,"
                           " tier INTEGER NOT NULL, owner INTEGER NOT NULL,"
                           " xmmc TEXT NOT NULL, dxmc TEXT NOT NULL DEFAULT '', dwmc TEXT NOT NULL DEFAULT '',"
                           " qdgf TEXT NOT NULL DEFAULT '', jjde TEXT NOT NULL DEFAULT '', jsfs TEXT NOT NULL DEFAULT '',"
                           " zhdjfs TEXT NOT NULL DEFAULT '', hbgd TEXT NOT NULL DEFAULT '', dd TEXT NOT NULL DEFAULT '',"
                           " jgjzsj TEXT NOT NULL DEFAULT '', jsxs TEXT NOT NULL DEFAULT '', zjsjlx TEXT NOT NULL DEFAULT '',"
                           " uploader_id INTEGER NOT NULL DEFAULT 0, gc_type INTEGER NOT NULL DEFAULT 1, created TEXT NOT NULL)"),
            QStringLiteral("CREATE TABLE bills(id BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,"
                           " tier INTEGER NOT NULL, owner INTEGER NOT NULL,"
                           " source INTEGER NOT NULL, library_id INTEGER NOT NULL DEFAULT 0, chapter_id TEXT NOT NULL DEFAULT '',"
                           " project_id INTEGER NOT NULL DEFAULT 0, task_id TEXT NOT NULL DEFAULT '',"
                           " qdbh TEXT NOT NULL, xmmc TEXT NOT NULL, jldw TEXT NOT NULL DEFAULT '', xmtz TEXT NOT NULL DEFAULT '',"
                           " gznr TEXT NOT NULL DEFAULT '', zhdj DOUBLE PRECISION NOT NULL DEFAULT 0, zjnr TEXT NOT NULL DEFAULT '',"
                           " dxmc TEXT NOT NULL DEFAULT '', created TEXT NOT NULL)"),
            QStringLiteral("CREATE TABLE saving_tasks(id TEXT PRIMARY KEY, tier INTEGER NOT NULL, owner INTEGER NOT NULL,"
                           " user_id INTEGER NOT NULL, library_id INTEGER NOT NULL, chapter_id TEXT NOT NULL, mark INTEGER NOT NULL,"
                           " qdcount INTEGER NOT NULL, uploaded INTEGER NOT NULL DEFAULT 0, created TEXT NOT NULL)"),
            QStringLiteral("CREATE TABLE price_libraries(id TEXT PRIMARY KEY, tier INTEGER NOT NULL, owner INTEGER NOT NULL,"
                           " name TEXT NOT NULL, created TEXT NOT NULL, rowid BIGINT GENERATED ALWAYS AS IDENTITY,"
                           " UNIQUE(tier, owner, name))"),
            QStringLiteral("CREATE TABLE material_prices(id BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY,"
                           " library_id TEXT NOT NULL, clbm TEXT NOT NULL DEFAULT '',"
                           " clmc TEXT NOT NULL, ggxh TEXT NOT NULL DEFAULT '', dw TEXT NOT NULL DEFAULT '', cd TEXT NOT NULL DEFAULT '',"
                           " cj TEXT NOT NULL DEFAULT '', djhs DOUBLE PRECISION NOT NULL, djbhs DOUBLE PRECISION NOT NULL,"
                           " jgjzsj TEXT NOT NULL DEFAULT '', gcdd TEXT NOT NULL DEFAULT '', xmmc TEXT NOT NULL DEFAULT '')"),
            QStringLiteral("CREATE INDEX idx_sessions_user ON sessions(user_id)"),
            QStringLiteral("CREATE INDEX idx_chapters_parent ON chapters(library_id, parent_id, sort)"),
            QStringLiteral("CREATE INDEX idx_bills_scope ON bills(tier, owner, source)"),
            QStringLiteral("CREATE INDEX idx_bills_project ON bills(project_id)"),
            QStringLiteral("CREATE INDEX idx_bills_chapter ON bills(chapter_id)"),
            QStringLiteral("CREATE INDEX idx_bills_library ON bills(library_id)"),
            QStringLiteral("CREATE INDEX idx_projects_scope ON projects(tier, owner)"),
            QStringLiteral("CREATE INDEX idx_prices_library ON material_prices(library_id)"),
            QStringLiteral("CREATE INDEX idx_enterprise_sessions_parent ON enterprise_sessions(parent_session)"),
            QStringLiteral("CREATE FUNCTION instr(text, text) RETURNS integer LANGUAGE sql IMMUTABLE STRICT"
                           " AS 'SELECT strpos($1, $2)'"),
            // `origin` is the writing process's application_name, so that a
            // process skips the changes it already applied itself.
            QStringLiteral("CREATE TABLE bill_changes(seq BIGINT GENERATED ALWAYS AS IDENTITY PRIMARY KEY,"
                           " bill_id BIGINT NOT NULL, origin TEXT NOT NULL, at TIMESTAMPTZ NOT NULL DEFAULT now())"),
            QStringLiteral("CREATE FUNCTION log_bill_change() RETURNS trigger LANGUAGE plpgsql AS $$"
                           " BEGIN"
                           " INSERT INTO bill_changes(bill_id, origin) VALUES"
                           " (CASE WHEN TG_OP = 'DELETE' THEN OLD.id ELSE NEW.id END, current_setting('application_name'));"
                           " PERFORM pg_notify('velora_bill_changes', '');"
                           " RETURN NULL;"
                           " END $$"),
            QStringLiteral("CREATE TRIGGER bills_logged AFTER INSERT OR UPDATE OR DELETE ON bills"
                           " FOR EACH ROW EXECUTE FUNCTION log_bill_change()"),
        },
    };
    return steps;
}

}

ServiceDialect::ServiceDialect(const QString &location)
    : m_location(location)
    , m_postgres(isDatabaseUrl(location))
{
    if (!m_postgres)
        return;
    const QUrl url(location);
    m_host = url.host();
    m_port = url.port(5432);
    m_user = url.userName(QUrl::FullyDecoded);
    m_password = url.password(QUrl::FullyDecoded);
    m_database = url.path(QUrl::FullyDecoded).mid(1);
}

bool ServiceDialect::isDatabaseUrl(const QString &location)
{
    return location.startsWith(QLatin1String("postgresql://")) || location.startsWith(QLatin1String("postgres://"));
}

QString ServiceDialect::displayName() const
{
    if (!m_postgres)
        return m_location;
    QUrl url(m_location);
    url.setPassword(QString());
    return url.toString();
}

QString ServiceDialect::locationError() const
{
    if (!m_postgres)
        return m_location.isEmpty() ? QStringLiteral("no database file") : QString();
    const QUrl url(m_location, QUrl::StrictMode);
    if (!url.isValid() || m_host.isEmpty() || m_database.isEmpty() || m_database.contains(QLatin1Char('/'))
        || url.hasQuery() || url.hasFragment())
        return QStringLiteral("a PostgreSQL database is given as postgresql://USER[:PASSWORD]@HOST[:PORT]/DBNAME, not \"%1\"")
            .arg(displayName());
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
        return QStringLiteral("Qt's PostgreSQL driver (QPSQL) is not installed");
    return QString();
}

QSqlDatabase ServiceDialect::connect(const QString &name, const QString &instanceTag) const
{
    if (!m_postgres) {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(m_location);
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=10000"));
        db.open();
        return db;
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), name);
    db.setHostName(m_host);
    db.setPort(m_port);
    db.setUserName(m_user);
    // Without one here libpq reads PGPASSWORD or ~/.pgpass.
    db.setPassword(m_password);
    db.setDatabaseName(m_database);
    db.setConnectOptions(QStringLiteral("connect_timeout=10;application_name=%1").arg(instanceTag));
    db.open();
    return db;
}

QStringList ServiceDialect::openSetup() const
{
    if (m_postgres)
        return {};
    // The soft heap limit covers all connections together (process-wide).
    return {QStringLiteral("PRAGMA journal_mode=WAL"), QStringLiteral("PRAGMA synchronous=NORMAL"),
            QStringLiteral("PRAGMA soft_heap_limit=33554432")};
}

QStringList ServiceDialect::connectionSetup() const
{
    if (m_postgres)
        return {QStringLiteral("SET client_min_messages = warning")};
    // Every request thread has a connection of its own; SQLite's default
    // 2 MB page cache each would add up to far more than the data needs.
    return {QStringLiteral("PRAGMA foreign_keys=ON"), QStringLiteral("PRAGMA cache_size=-512")};
}

QVector<QStringList> ServiceDialect::migrations() const
{
    if (m_postgres)
        return postgresMigrations();
    QVector<QStringList> steps;
    for (const QString &step : sqliteMigrations())
        steps.append(step.split(QLatin1Char(';'), Qt::SkipEmptyParts));
    return steps;
}

QStringList ServiceDialect::versionTable() const
{
    if (!m_postgres)
        return {};
    return {QStringLiteral("CREATE TABLE IF NOT EXISTS schema_version(version INTEGER NOT NULL)"),
            QStringLiteral("INSERT INTO schema_version(version) SELECT 0 WHERE NOT EXISTS (SELECT 1 FROM schema_version)")};
}

QString ServiceDialect::readVersion() const
{
    return m_postgres ? QStringLiteral("SELECT version FROM schema_version") : QStringLiteral("PRAGMA user_version");
}

QString ServiceDialect::writeVersion(int version) const
{
    return m_postgres ? QStringLiteral("UPDATE schema_version SET version = %1").arg(version)
                      : QStringLiteral("PRAGMA user_version = %1").arg(version);
}

QString ServiceDialect::migrationLock() const
{
    return m_postgres ? QStringLiteral("SELECT pg_advisory_xact_lock(%1)").arg(kMigrationLock)
                      : QString();
}

QString ServiceDialect::writeLock(bool tryOnly) const
{
    if (!m_postgres)
        return QString();
    return QStringLiteral("SELECT %1(%2)")
        .arg(tryOnly ? QStringLiteral("pg_try_advisory_xact_lock") : QStringLiteral("pg_advisory_xact_lock"))
        .arg(kWriteLock);
}

QString ServiceDialect::seedLock(bool release) const
{
    if (!m_postgres)
        return QString();
    return QStringLiteral("SELECT %1(%2)")
        .arg(release ? QStringLiteral("pg_advisory_unlock") : QStringLiteral("pg_advisory_lock"))
        .arg(kSeedLock);
}

QString ServiceDialect::billChannel()
{
    return QStringLiteral("velora_bill_changes");
}
