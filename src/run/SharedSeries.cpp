#include "run/SharedSeries.h"

#include "ticket/TicketDesign.h"

#include "platform/Waiting.h"

#include "run/RestClaim.h"
#include "ticket/SerialDrawing.h"
#include "platform/Exception.h"
#include "platform/FileLock.h"
#include "platform/RegularFile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <climits>

#include <fcntl.h>
#include <libpq-fe.h>
#include <poll.h>
#include <sys/file.h>
#include <unistd.h>

namespace {

// Tables are created under an advisory lock, so stations starting together do not race.
const char* const kCreate = R"(
BEGIN;
SELECT pg_advisory_xact_lock(362856475769);
CREATE TABLE IF NOT EXISTS tallyforge_schema (version integer NOT NULL);
CREATE TABLE IF NOT EXISTS tallyforge_series (
    name text PRIMARY KEY,
    last integer NOT NULL DEFAULT 0,
    updated timestamptz NOT NULL DEFAULT now());
CREATE TABLE IF NOT EXISTS tallyforge_runs (
    id bigserial PRIMARY KEY,
    series text NOT NULL REFERENCES tallyforge_series (name),
    station text NOT NULL,
    started timestamptz NOT NULL,
    finished timestamptz,
    kind text NOT NULL,
    status text NOT NULL,
    first integer,
    last integer,
    pages integer NOT NULL DEFAULT 0,
    prefix text NOT NULL DEFAULT '',
    suffix text NOT NULL DEFAULT '',
    printer text NOT NULL DEFAULT '',
    output text NOT NULL DEFAULT '',
    job integer NOT NULL DEFAULT 0,
    "user" text NOT NULL DEFAULT '',
    host text NOT NULL DEFAULT '',
    reserved_first integer,
    reserved_last integer,
    void_first integer,
    void_last integer,
    note text NOT NULL DEFAULT '');
CREATE INDEX IF NOT EXISTS tallyforge_runs_series ON tallyforge_runs (series, started);
INSERT INTO tallyforge_schema SELECT 1 WHERE NOT EXISTS (SELECT 1 FROM tallyforge_schema);
COMMIT;
)";

// The last number moves by n with 32-bit wrap; first = last - n + 1, likewise.
const char* const kReserve = R"(
WITH s AS (
    UPDATE tallyforge_series
       SET last = ((last::bigint + $2::integer + 2147483648) % 4294967296 - 2147483648)::integer, updated = now()
     WHERE name = $1 AND ($3::integer IS NULL OR last = $3::integer)
     RETURNING last)
INSERT INTO tallyforge_runs (series, station, started, kind, status, first, last, prefix, suffix, printer,
                             "user", host, reserved_first, reserved_last)
SELECT $1, $4, $5::timestamptz, 'print', 'interrupted', f, s.last, $6, $7, $8, $9, $4, f, s.last
  FROM s, LATERAL (SELECT ((s.last::bigint - $2::integer + 1 + 6442450944) % 4294967296 - 2147483648)::integer AS f) x
RETURNING id, first, last)";

const char* const kRecord = R"(
INSERT INTO tallyforge_runs (series, station, started, kind, status, first, last, prefix, suffix, printer, "user", host)
VALUES ($1, $2, $3::timestamptz, $4, 'interrupted', $5::integer, $6::integer, $7, $8, $9, $10, $2)
RETURNING id)";

// A run's end is one transaction on the run's row, locked: only a run still interrupted
// takes it, so a final record sent again (the spool replayed, a lost answer) changes
// nothing the second time.
const char* const kLockRun = R"(
SELECT status, reserved_first, reserved_last FROM tallyforge_runs WHERE id = $1::bigint AND series = $2 FOR UPDATE)";

// The unprinted tail back, only while the series still ends with this run's range.
const char* const kGiveBack = R"(
UPDATE tallyforge_series SET last = $2::integer, updated = now() WHERE name = $1 AND last = $3::integer RETURNING last)";

// Columns added since the tables were first made: added where missing, so that stations
// of an older version go on working with the same tables (they neither write nor read them).
const char* const kMissingColumns = R"(
SELECT count(*) FROM information_schema.columns WHERE table_name = 'tallyforge_runs' AND column_name = 'details')";
const char* const kAddColumns = R"(
BEGIN;
SELECT pg_advisory_xact_lock(362856475769);
ALTER TABLE tallyforge_runs ADD COLUMN IF NOT EXISTS details text NOT NULL DEFAULT '';
COMMIT;
)";

// The designs runs printed, each once under the SHA-256 of its text; a table of its own,
// made where missing like the columns above.
const char* const kMissingDesigns = "SELECT to_regclass('tallyforge_designs') IS NOT NULL";
const char* const kAddDesigns = R"(
BEGIN;
SELECT pg_advisory_xact_lock(362856475769);
CREATE TABLE IF NOT EXISTS tallyforge_designs (sha256 text PRIMARY KEY, design text NOT NULL);
COMMIT;
)";

// `details` holds the journal's columns from digits on, as its CSV writes them: what a
// run of sheets, steps, check characters or artwork needs to be printed again or resumed.
const char* const kFinish = R"(
UPDATE tallyforge_runs
   SET finished = $2::timestamptz, status = $3, first = $4::integer, last = $5::integer, pages = $6::integer,
       output = $7, job = $8::integer, void_first = $9::integer, void_last = $10::integer, details = $11
 WHERE id = $1::bigint)";

// A later word on a run that ended (its print jobs' ends): never on a run still printing.
const char* const kSettle = R"(
UPDATE tallyforge_runs
   SET finished = $3::timestamptz, status = $4, first = $5::integer, last = $6::integer, pages = $7::integer,
       job = $8::integer, details = $9
 WHERE id = $1::bigint AND series = $2 AND status <> 'interrupted')";

const char* const kRuns = R"(
SELECT (extract(epoch FROM started) * 1000)::bigint, (extract(epoch FROM finished) * 1000)::bigint, kind, status,
       first, last, pages, prefix, suffix, printer, output, job, "user", host, id, void_first, void_last, details
  FROM tallyforge_runs
 WHERE series = $1 AND ($2::integer IS NULL OR (first <= $2::integer AND $2::integer <= last))
 ORDER BY started DESC, id DESC)";

// Who prints a run's rest, for the refusal of a second station; the session lock is the
// claim itself, this row only names its holder.
const char* const kClaims = R"(
BEGIN;
SELECT pg_advisory_xact_lock(362856475769);
CREATE TABLE IF NOT EXISTS tallyforge_claims (
    run bigint PRIMARY KEY,
    "user" text NOT NULL,
    host text NOT NULL,
    pid bigint NOT NULL,
    since timestamptz NOT NULL);
COMMIT;
)";

// A run's rest claim: a session lock in a key space of its own (two keys), apart from the
// one-key lock the tables are made under.
constexpr int kClaimSpace = 0x74667273;
const char* const kTryClaim = "SELECT pg_try_advisory_lock($1::integer, $2::integer)";
const char* const kHolder = R"(
INSERT INTO tallyforge_claims (run, "user", host, pid, since) VALUES ($1::bigint, $2, $3, $4::bigint, $5::timestamptz)
ON CONFLICT (run) DO UPDATE SET "user" = excluded."user", host = excluded.host, pid = excluded.pid, since = excluded.since)";
const char* const kHeldBy = R"(
SELECT "user", host, pid, (extract(epoch FROM since) * 1000)::bigint FROM tallyforge_claims WHERE run = $1::bigint)";

QByteArray Number(qint64 value) { return QByteArray::number(value); }
std::optional<QByteArray> Number(std::optional<int> value)
{
    return value ? std::optional<QByteArray>(QByteArray::number(*value)) : std::nullopt;
}
QByteArray Text(const QString& text) { return text.toUtf8(); }
QByteArray Time(const QDateTime& time) { return time.toUTC().toString(Qt::ISODateWithMs).toUtf8(); }

QString FirstLine(const char* message)
{
    return QString::fromUtf8(message).trimmed().section(QLatin1Char('\n'), 0, 0).trimmed();
}

QString Value(pg_result* result, int row, int column)
{
    return QString::fromUtf8(PQgetvalue(result, row, column));
}

std::optional<int> IntValue(pg_result* result, int row, int column)
{
    if (PQgetisnull(result, row, column))
        return std::nullopt;
    return QByteArray(PQgetvalue(result, row, column)).toInt();
}

// The password's forms in a server address ("postgresql://user:secret@host",
// "...?password=secret", "password=secret" or "password='se cret'"), as written and as
// libpq reads them, so that no message shows one, even for an address libpq refuses.
QStringList Secrets(const QString& address)
{
    QStringList secrets;
    const auto add = [&](const QString& secret) {
        for (const QString& form : { secret, QUrl::fromPercentEncoding(secret.toUtf8()) })
            if (!form.isEmpty() && !secrets.contains(form))
                secrets << form;
    };
    static const QRegularExpression uri(QStringLiteral("^\\s*postgres(?:ql)?://"), QRegularExpression::CaseInsensitiveOption);
    if (const QRegularExpressionMatch scheme = uri.match(address); scheme.hasMatch()) {
        const QString rest = address.mid(scheme.capturedEnd());
        // libpq's credentials end at the first '@'; a password holding a '@' of its own
        // ends at the last.
        for (const qsizetype at : { rest.indexOf(QLatin1Char('@')), rest.lastIndexOf(QLatin1Char('@')) }) {
            const QString credentials = rest.left(qMax<qsizetype>(at, 0));
            if (const qsizetype colon = credentials.indexOf(QLatin1Char(':')); colon >= 0)
                add(credentials.mid(colon + 1));
        }
        static const QRegularExpression parameter(QStringLiteral("[?&]password=([^&]*)"), QRegularExpression::CaseInsensitiveOption);
        for (QRegularExpressionMatchIterator it = parameter.globalMatch(rest); it.hasNext();)
            add(it.next().captured(1));
    } else {
        static const QRegularExpression keyword(QStringLiteral("(?:^|\\s)password\\s*=\\s*(?:'((?:[^'\\\\]|\\\\.)*)'?|(\\S+))"),
                                                QRegularExpression::CaseInsensitiveOption);
        static const QRegularExpression escape(QStringLiteral("\\\\(.)"));
        for (QRegularExpressionMatchIterator it = keyword.globalMatch(address); it.hasNext();) {
            const QRegularExpressionMatch match = it.next();
            if (match.capturedStart(1) >= 0) {
                add(match.captured(1));
                add(QString(match.captured(1)).replace(escape, QStringLiteral("\\1")));
            } else {
                add(match.captured(2));
            }
        }
    }
    return secrets;
}

// Whoever holds the spool may be sending it to a slow server, a query at a time.
constexpr std::chrono::milliseconds kSpoolLockWait { 120000 };

// A lock on "<spool>.lock" for as long as it lives: the spool is read and rewritten whole.
TFileLock SpoolLock(const QString& spool)
{
    return TFileLock(spool + QStringLiteral(".lock"), TFileLock::Mode::Exclusive, kSpoolLockWait);
}

// The spool's records. A spool that is not a regular file (a pipe, a device) raises
// rather than being read, and one that cannot be read raises rather than being taken for
// empty: rewriting it would lose the records it holds.
QList<QJsonObject> ReadSpool(const QString& path)
{
    QList<QJsonObject> records;
    const std::optional<QByteArray> bytes = regularfile::Read(path);
    if (!bytes)
        return records;
    for (const QByteArray& line : bytes->split('\n'))
        if (const QJsonDocument document = QJsonDocument::fromJson(line); document.isObject())
            records << document.object();
    return records;
}

// Written only as a regular file: through a symbolic link to one (the link stays, even
// when the spool empties), never over a pipe, a device or a folder.
void WriteSpool(const QString& path, const QList<QJsonObject>& records)
{
    if (records.isEmpty() && regularfile::WriteTarget(path) == path) {
        QFile::remove(path); // a spool left behind is sent again, which changes nothing
        return;
    }
    QByteArray bytes;
    for (const QJsonObject& record : records)
        bytes += QJsonDocument(record).toJson(QJsonDocument::Compact) + '\n';
    regularfile::Replace(path, bytes);
}

} // namespace

void TSharedSeries::ResultDeleter::operator()(pg_result* result) const { PQclear(result); }

TSharedSeries::TSharedSeries(QString server, QString name, QString spoolPath)
    : server_(std::move(server))
    , name_(std::move(name))
    , spoolPath_(std::move(spoolPath))
    , secrets_(Secrets(server_))
{
    // Host, port and database as libpq reads them from the URI (or key=value string).
    char* error = nullptr;
    PQconninfoOption* options = PQconninfoParse(server_.toUtf8().constData(), &error);
    if (!options) {
        const QString message = error ? FirstLine(error) : QString();
        PQfreemem(error);
        throw Exception(QCoreApplication::translate("TSharedSeries", "The series server %1 is not a connection address: %2").arg(Redacted(server_), Redacted(message)));
    }
    QString port;
    QString database;
    for (PQconninfoOption* option = options; option->keyword; ++option) {
        const QByteArray keyword(option->keyword);
        const QString value = option->val ? QString::fromUtf8(option->val) : QString();
        if (keyword == "host" || (keyword == "hostaddr" && host_.isEmpty()))
            host_ = value;
        else if (keyword == "port")
            port = value;
        else if (keyword == "dbname")
            database = value;
        else if (keyword == "password" && !value.isEmpty() && !secrets_.contains(value))
            secrets_ << value;
    }
    PQconninfoFree(options);
    // The longest first, so no part of a longer one is left over.
    std::sort(secrets_.begin(), secrets_.end(), [](const QString& a, const QString& b) { return a.size() > b.size(); });
    if (host_.isEmpty())
        host_ = QStringLiteral("localhost");
    host_ = Redacted(host_);
    serverText_ = Redacted(host_ + (port.isEmpty() ? QString() : QLatin1Char(':') + port)
                           + (database.isEmpty() ? QString() : QLatin1Char('/') + database));
}

TSharedSeries::~TSharedSeries()
{
    if (connection_)
        PQfinish(connection_);
}

QString TSharedSeries::SpoolBeside(const QString& settingsPath)
{
    return QFileInfo(settingsPath).absoluteDir().filePath(QStringLiteral("Tallyforge-series-spool.jsonl"));
}

QString TSharedSeries::Where() const { return QCoreApplication::translate("TSharedSeries", "series %1 on %2").arg(name_, serverText_); }

QString TSharedSeries::StatusText() const { return QCoreApplication::translate("TSharedSeries", "Series %1 on %2").arg(name_, host_); }

QString TSharedSeries::Redacted(QString text) const
{
    for (const QString& secret : secrets_)
        text.replace(secret, QStringLiteral("***"));
    return text;
}

void TSharedSeries::Connect()
{
    if (connection_ && PQstatus(connection_) == CONNECTION_OK)
        return;
    Drop();
    // The address's own settings come last, so they win over these defaults. A server
    // that vanishes from the network (no reset) is given up after about 10 s, so a run's
    // end is not held up for the kernel's quarter of an hour.
    const QByteArray address = server_.toUtf8();
    const char* const keywords[] = { "connect_timeout", "application_name", "tcp_user_timeout", "keepalives_idle",
                                     "keepalives_interval", "keepalives_count", "dbname", nullptr };
    const char* const values[] = { "5", "tallyforge", "10000", "10", "5", "2", address.constData(), nullptr };
    pg_conn* connection = PQconnectdbParams(keywords, values, 1);
    if (PQstatus(connection) != CONNECTION_OK || PQsetnonblocking(connection, 1) != 0) {
        const QString message = Redacted(FirstLine(PQerrorMessage(connection)));
        PQfinish(connection);
        throw Exception(QCoreApplication::translate("TSharedSeries", "Cannot reach the series server %1: %2").arg(serverText_, message));
    }
    // "relation already exists, skipping" and the like are not for the user.
    PQsetNoticeProcessor(connection, [](void*, const char*) { }, nullptr);
    connection_ = connection;

    // The server ends a statement that waits too long (on a lock another session holds);
    // Await gives up on a server that does not answer at all. A station that stops
    // inside a transaction does not hold the series' rows for longer either.
    const QByteArray limit = Number(qint64(timeLimit_));
    Exec("SELECT set_config('statement_timeout', $1, false), set_config('idle_in_transaction_session_timeout', $1, false)",
         { limit }, false);
    Result exists = Exec("SELECT to_regclass('tallyforge_schema') IS NOT NULL", {}, false);
    int version = 0;
    if (QByteArray(PQgetvalue(exists.get(), 0, 0)) == "t") {
        Result found = Exec("SELECT coalesce(max(version), 0) FROM tallyforge_schema", {}, false);
        version = QByteArray(PQgetvalue(found.get(), 0, 0)).toInt();
    }
    if (version == 0) {
        try {
            Exec(kCreate, {}, false, true);
        } catch (const Exception& e) {
            Rollback();
            throw Exception(QCoreApplication::translate("TSharedSeries", "Cannot create the series tables on %1: %2").arg(serverText_, e.Message()));
        }
        version = kSchemaVersion;
    }
    if (version > kSchemaVersion) {
        Drop();
        throw Exception(QCoreApplication::translate("TSharedSeries", "The series server %1 holds Tallyforge's tables in version %2, newer than this program knows (%3): use a newer Tallyforge")
                            .arg(serverText_)
                            .arg(version)
                            .arg(kSchemaVersion));
    }
    Result details = Exec(kMissingColumns, {}, false);
    if (QByteArray(PQgetvalue(details.get(), 0, 0)).toInt() == 0) {
        try {
            Exec(kAddColumns, {}, false, true);
        } catch (const Exception& e) {
            Rollback();
            throw Exception(QCoreApplication::translate("TSharedSeries", "Cannot create the series tables on %1: %2").arg(serverText_, e.Message()));
        }
    }
    Result designs = Exec(kMissingDesigns, {}, false);
    if (QByteArray(PQgetvalue(designs.get(), 0, 0)) != "t") {
        try {
            Exec(kAddDesigns, {}, false, true);
        } catch (const Exception& e) {
            Rollback();
            throw Exception(QCoreApplication::translate("TSharedSeries", "Cannot create the series tables on %1: %2").arg(serverText_, e.Message()));
        }
    }
    Exec("INSERT INTO tallyforge_series (name) VALUES ($1) ON CONFLICT DO NOTHING", { Text(name_) }, false);
    SendSpool();
}

void TSharedSeries::Drop()
{
    if (connection_)
        PQfinish(connection_);
    connection_ = nullptr;
}

void TSharedSeries::Rollback()
{
    if (!connection_)
        return;
    try {
        Exec("ROLLBACK", {}, false);
    } catch (const Exception&) {
        // A connection that cannot even roll back is closed, which rolls back as well.
        Drop();
    }
}

TSharedSeries::Result TSharedSeries::Await(const char* sql, const QList<Param>& params, bool script)
{
    using Clock = std::chrono::steady_clock;
    // A little longer than the server's own limit, so that a server that is merely slow
    // ends the statement itself and the connection stays usable.
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(timeLimit_ + qMax(1000, timeLimit_ / 4));
    // False when the deadline passed first, or the user gave up.
    bool gaveUp = false;
    const auto wait = [&](short events) {
        for (;;) {
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
            if (left <= 0)
                return false;
            pollfd socket { PQsocket(connection_), events, 0 };
            // In short slices, so a window stays painted and its user may give up.
            const int ready = ::poll(&socket, 1, int(qMin<qint64>(left, 50)));
            if (ready > 0 || (ready < 0 && errno != EINTR))
                return true;
            if (!waiting::KeepWaiting(serverText_)) {
                gaveUp = true;
                return false;
            }
        }
    };
    QList<const char*> values;
    for (const Param& param : params)
        values << (param ? param->constData() : nullptr);
    const int sent = script ? PQsendQuery(connection_, sql)
                            : PQsendQueryParams(connection_, sql, int(values.size()), nullptr, values.constData(), nullptr, nullptr, 0);
    bool answered = true;
    if (sent) {
        int flushed = 0;
        while ((flushed = PQflush(connection_)) == 1 && (answered = wait(POLLIN | POLLOUT)))
            PQconsumeInput(connection_);
        // Every result of the statement (a script has one per statement): the first error, else the last.
        Result kept;
        while (answered && flushed == 0) {
            while (PQisBusy(connection_) && PQstatus(connection_) == CONNECTION_OK && (answered = wait(POLLIN)))
                if (!PQconsumeInput(connection_))
                    break;
            if (!answered)
                break;
            Result next(PQgetResult(connection_));
            if (!next)
                return kept;
            if (!kept || PQresultStatus(kept.get()) != PGRES_FATAL_ERROR)
                kept = std::move(next);
        }
    }
    if (!answered) {
        // A server that holds the connection and does not answer: given up as lost. The
        // statement may have been done or not; what depends on it is sent again later.
        Drop();
        if (gaveUp)
            throw Exception(QCoreApplication::translate("TSharedSeries", "Gave up waiting for the series server %1").arg(serverText_));
        throw Exception(QCoreApplication::translate("TSharedSeries", "The series server %1 did not answer within %2 s")
                            .arg(serverText_)
                            .arg((timeLimit_ + 999) / 1000));
    }
    return Result();
}

TSharedSeries::Result TSharedSeries::Exec(const char* sql, const QList<Param>& params, bool retry, bool script)
{
    if (!connection_)
        Connect();
    Result result = Await(sql, params, script);
    const ExecStatusType status = result ? PQresultStatus(result.get()) : PGRES_FATAL_ERROR;
    if (status == PGRES_COMMAND_OK || status == PGRES_TUPLES_OK)
        return result;
    const QString message = Redacted(FirstLine(result ? PQresultErrorMessage(result.get()) : PQerrorMessage(connection_)));
    if (PQstatus(connection_) == CONNECTION_BAD) {
        // A server restarted since the last statement: one fresh connection, then give up.
        Drop();
        if (retry) {
            Connect();
            return Exec(sql, params, false, script);
        }
        throw Exception(QCoreApplication::translate("TSharedSeries", "The series server %1 was lost: %2").arg(serverText_, message));
    }
    // The server's own time limit (a lock held elsewhere) is the same as no answer.
    if (result && QByteArray(PQresultErrorField(result.get(), PG_DIAG_SQLSTATE)) == "57014")
        throw Exception(QCoreApplication::translate("TSharedSeries", "The series server %1 did not answer within %2 s")
                            .arg(serverText_)
                            .arg((timeLimit_ + 999) / 1000));
    throw Exception(QCoreApplication::translate("TSharedSeries", "The series server %1 refused: %2").arg(serverText_, message));
}

TSeriesStore::Reading TSharedSeries::Read()
{
    Result result = Exec("SELECT last FROM tallyforge_series WHERE name = $1", { Text(name_) });
    Reading reading;
    reading.value = PQntuples(result.get()) > 0 ? IntValue(result.get(), 0, 0).value_or(0) : 0;
    reading.text = QString::number(*reading.value);
    return reading;
}

TSeriesStore::Begun TSharedSeries::Begin(TJournalRecord& record, int count, bool advance, const QString& expectedText)
{
    problem_.clear();
    reservation_.reset();
    runId_ = 0;
    Begun begun;
    if (!advance) {
        Result result = Exec(kRecord, { Text(name_), Text(record.host), Time(record.started), Text(TJournal::KindText(record.kind)),
                                        Number(record.first), Number(record.last), Text(record.prefix), Text(record.suffix),
                                        Text(record.printer), Text(record.user) });
        runId_ = QByteArray(PQgetvalue(result.get(), 0, 0)).toLongLong();
        record.run = quint64(runId_);
        return begun;
    }
    std::optional<QByteArray> expected;
    if (!expectedText.isNull()) {
        bool number = false;
        expectedText.toInt(&number);
        if (!number) {
            begun.moved = Read();
            return begun;
        }
        expected = Text(expectedText);
    }
    Result result = Exec(kReserve, { Text(name_), Number(qMax(1, count)), expected, Text(record.host), Time(record.started),
                                     Text(record.prefix), Text(record.suffix), Text(record.printer), Text(record.user) });
    if (PQntuples(result.get()) == 0) {
        begun.moved = Read();
        return begun;
    }
    runId_ = QByteArray(PQgetvalue(result.get(), 0, 0)).toLongLong();
    // The row's id names the run, as the records read back from the server do.
    record.run = quint64(runId_);
    Reservation reservation;
    reservation.first = IntValue(result.get(), 0, 1).value_or(0);
    reservation.last = IntValue(result.get(), 0, 2).value_or(0);
    reservation.text = QString::number(reservation.last);
    record.first = reservation.first;
    record.last = reservation.last;
    reservation_ = reservation;
    begun.reservation = reservation;
    return begun;
}

std::optional<QString> TSharedSeries::End(const TJournalRecord& record)
{
    if (runId_ == 0)
        return std::nullopt;
    QJsonObject final;
    final[QStringLiteral("server")] = serverText_;
    final[QStringLiteral("series")] = name_;
    final[QStringLiteral("id")] = QString::number(runId_);
    final[QStringLiteral("finished")] = QString::fromUtf8(Time(record.finished));
    final[QStringLiteral("status")] = TJournal::StatusText(record.status);
    if (record.first)
        final[QStringLiteral("first")] = *record.first;
    if (record.last)
        final[QStringLiteral("last")] = *record.last;
    final[QStringLiteral("pages")] = record.pages;
    // Its serials and the numbers their step passes over, printed or kept for the rest.
    final[QStringLiteral("used")] = double(record.TakenNumbers());
    final[QStringLiteral("output")] = record.output;
    final[QStringLiteral("job")] = record.job;
    final[QStringLiteral("details")] = TJournal::DetailsText(record);
    if (reservation_) {
        final[QStringLiteral("reservedFirst")] = reservation_->first;
        final[QStringLiteral("reservedLast")] = reservation_->last;
    }
    runId_ = 0;
    const std::optional<Reservation> reservation = reservation_;
    reservation_.reset();
    bool givenBack = false;
    try {
        givenBack = Send(final, true);
    } catch (const Exception& e) {
        // The pages are out and their numbers stay reserved; only the record waits.
        const QString kept = Spool(final);
        if (kept.isEmpty())
            problem_ = QCoreApplication::translate("TSharedSeries", "%1; the run's record waits in %2 and is sent when the server is back").arg(e.Message(), spoolPath_);
        else if (reservation)
            problem_ = QCoreApplication::translate("TSharedSeries", "%1; the run's record could not be kept in %2 either (%3): the series keeps serials %4 to %5 as taken by an interrupted run")
                           .arg(e.Message(), spoolPath_, kept)
                           .arg(reservation->first)
                           .arg(reservation->last);
        else
            problem_ = QCoreApplication::translate("TSharedSeries", "%1; the run's record could not be kept in %2 either (%3): the series keeps the run as interrupted")
                           .arg(e.Message(), spoolPath_, kept);
    }
    if (!reservation)
        return std::nullopt;
    if (givenBack)
        return QString::number(serial::AddWrapping(reservation->first, qint32(record.TakenNumbers() - 1)));
    return reservation->text;
}

void TSharedSeries::Settle(const TJournalRecord& record)
{
    if (record.run == 0)
        return;
    Exec(kSettle, { QByteArray::number(record.run), Text(name_), Time(record.finished), Text(TJournal::StatusText(record.status)),
                    record.first ? Param(Number(*record.first)) : std::nullopt, record.last ? Param(Number(*record.last)) : std::nullopt,
                    Number(record.pages), Number(record.job), Text(TJournal::DetailsText(record)) });
}

bool TSharedSeries::Send(const QJsonObject& final, bool retry)
{
    const auto optionalInt = [&](const char* key) -> Param {
        const QJsonValue value = final.value(QLatin1String(key));
        return value.isDouble() ? Param(Number(value.toInt())) : std::nullopt;
    };
    const QByteArray series = Text(final.value(QStringLiteral("series")).toString());
    const QByteArray id = Text(final.value(QStringLiteral("id")).toString());
    // A stale connection shows at BEGIN, which may then be sent again on a fresh one;
    // inside the transaction a lost connection loses it all, and the record waits.
    Exec("BEGIN", {}, retry);
    try {
        Result run = Exec(kLockRun, { id, series }, false);
        if (PQntuples(run.get()) == 0 || Value(run.get(), 0, 0) != QStringLiteral("interrupted")) {
            // Ended already (this record sent before), or not a run of this series.
            Exec("ROLLBACK", {}, false);
            return false;
        }
        // The range as the server handed it out, which is what a tail is cut from.
        const std::optional<int> reservedFirst = IntValue(run.get(), 0, 1);
        const std::optional<int> reservedLast = IntValue(run.get(), 0, 2);
        const int count = reservedFirst && reservedLast ? int(quint32(*reservedLast) - quint32(*reservedFirst)) + 1 : 0;
        // The numbers the pages used (a record spooled by an older version has pages only).
        const qint64 used = final.contains(QStringLiteral("used")) ? qint64(final.value(QStringLiteral("used")).toDouble())
                                                                 : final.value(QStringLiteral("pages")).toInt();
        const int pages = int(std::clamp<qint64>(used, 0, count));
        bool givenBack = false;
        Param voidFirst;
        Param voidLast;
        if (pages < count) {
            Result back = Exec(kGiveBack, { series, Number(serial::AddWrapping(*reservedFirst, pages - 1)), Number(*reservedLast) }, false);
            givenBack = PQntuples(back.get()) > 0;
            // Taken after it by another station: exactly the unprinted tail is void.
            if (!givenBack) {
                voidFirst = Number(serial::AddWrapping(*reservedFirst, pages));
                voidLast = Number(*reservedLast);
            }
        }
        Exec(kFinish, { id, Text(final.value(QStringLiteral("finished")).toString()),
                        Text(final.value(QStringLiteral("status")).toString()), optionalInt("first"), optionalInt("last"),
                        Number(final.value(QStringLiteral("pages")).toInt()), Text(final.value(QStringLiteral("output")).toString()),
                        Number(final.value(QStringLiteral("job")).toInt()), voidFirst, voidLast,
                        Text(final.value(QStringLiteral("details")).toString()) },
             false);
        Exec("COMMIT", {}, false);
        return givenBack;
    } catch (...) {
        Rollback();
        throw;
    }
}

QString TSharedSeries::Spool(const QJsonObject& final)
{
    try {
        const TFileLock lock = SpoolLock(spoolPath_);
        WriteSpool(spoolPath_, ReadSpool(spoolPath_) << final);
        return QString();
    } catch (const Exception& e) {
        return e.Message();
    }
}

void TSharedSeries::SendSpool()
{
    if (!QFileInfo::exists(spoolPath_))
        return;
    const TFileLock lock = SpoolLock(spoolPath_);
    QList<QJsonObject> waiting;
    bool reachable = true;
    for (const QJsonObject& final : ReadSpool(spoolPath_)) {
        bool sent = false;
        if (reachable && final.value(QStringLiteral("server")).toString() == serverText_
            && final.value(QStringLiteral("series")).toString() == name_) {
            // Sent again after a lost answer or a crash before the spool was rewritten,
            // a record changes nothing: only an interrupted run takes its final record.
            try {
                Send(final, false);
                sent = true;
            } catch (const Exception&) {
                reachable = connection_ != nullptr;
            }
        }
        if (!sent)
            waiting << final;
    }
    WriteSpool(spoolPath_, waiting);
}

int TSharedSeries::Waiting() const
{
    int count = 0;
    for (const QJsonObject& final : ReadSpool(spoolPath_))
        count += final.value(QStringLiteral("server")).toString() == serverText_
            && final.value(QStringLiteral("series")).toString() == name_;
    return count;
}

QList<TJournalRecord> TSharedSeries::Runs(std::optional<qint64> serial)
{
    const Param wanted = serial && *serial >= INT_MIN && *serial <= INT_MAX ? Param(Number(*serial)) : std::nullopt;
    if (serial && !wanted)
        return {};
    Result result = Exec(kRuns, { Text(name_), wanted });
    QList<TJournalRecord> runs;
    for (int row = 0; row < PQntuples(result.get()); ++row) {
        const auto time = [&](int column) {
            return PQgetisnull(result.get(), row, column)
                ? QDateTime()
                : QDateTime::fromMSecsSinceEpoch(QByteArray(PQgetvalue(result.get(), row, column)).toLongLong(), Qt::UTC);
        };
        // The journal's own reader decides what a kind or status means.
        QStringList fields { time(0).toString(Qt::ISODateWithMs), time(1).toString(Qt::ISODateWithMs) };
        for (int column = 2; column < 14; ++column)
            fields << Value(result.get(), row, column);
        if (fields[11] == QStringLiteral("0"))
            fields[11].clear();
        // The row's id tells runs apart as the journal's run column does.
        fields << QStringLiteral("%1").arg(QByteArray(PQgetvalue(result.get(), row, 14)).toULongLong(), 16, 16, QLatin1Char('0'))
               << Value(result.get(), row, 15) << Value(result.get(), row, 16) << QString(); // digits: in the details
        std::optional<TJournalRecord> record = TJournal::FromCsv(fields);
        if (record)
            TJournal::ReadDetails(Value(result.get(), row, 17), *record);
        if (record)
            runs << *record;
    }
    return runs;
}

class TServerClaim : public TRestClaim {
public:
    TServerClaim(TSharedSeries& series, qint64 run, const pg_conn* connection)
        : series_(series)
        , run_(run)
        , connection_(connection)
    {
    }
    ~TServerClaim() override { series_.ReleaseClaim(run_, connection_); }

private:
    TSharedSeries& series_;
    qint64 run_;
    const pg_conn* connection_;
};

std::unique_ptr<TRestClaim> TSharedSeries::ClaimRest(const TJournalRecord& run)
{
    Connect();
    const qint64 id = qint64(run.run);
    const QList<Param> key { Number(qint64(kClaimSpace)), Number(qint64(qint32(quint32(quint64(id))))) };
    Result taken = Exec(kTryClaim, key);
    const pg_conn* connection = connection_;
    if (QByteArray(PQgetvalue(taken.get(), 0, 0)) != "t") {
        std::optional<TClaimHolder> holder;
        try {
            Result held = Exec(kHeldBy, { Number(id) }, false);
            if (PQntuples(held.get()) > 0)
                holder = TClaimHolder { Value(held.get(), 0, 0), Value(held.get(), 0, 1), QByteArray(PQgetvalue(held.get(), 0, 2)).toLongLong(),
                                        QDateTime::fromMSecsSinceEpoch(QByteArray(PQgetvalue(held.get(), 0, 3)).toLongLong(), Qt::UTC) };
        } catch (const Exception&) {
            // Refused all the same, without the holder's name (a server of an older version).
        }
        throw ERestClaimed(ClaimRefusal(run, holder));
    }
    auto claim = std::make_unique<TServerClaim>(*this, id, connection);
    // Named after the lock is held: a killed holder's row is overwritten by the next one.
    const TClaimHolder self = ThisHolder();
    try {
        Exec(kClaims, {}, false, true);
        Exec(kHolder, { Number(id), Text(self.user), Text(self.host), Number(self.pid), Time(self.since) }, false);
    } catch (const Exception&) {
        // A role that may not make the table still holds the claim, only unnamed; a
        // connection lost meanwhile took the claim with it.
        Rollback();
        if (connection_ != connection || PQstatus(connection_) != CONNECTION_OK)
            throw;
    }
    return claim;
}

void TSharedSeries::ReleaseClaim(qint64 run, const pg_conn* connection)
{
    // A connection lost or given up meanwhile took the lock with it; a new one never
    // held it, and no server that stopped answering holds up the end of the program.
    if (!connection_ || connection_ != connection || PQstatus(connection_) != CONNECTION_OK)
        return;
    try {
        Exec("SELECT pg_advisory_unlock($1::integer, $2::integer)",
             { Number(qint64(kClaimSpace)), Number(qint64(qint32(quint32(quint64(run))))) }, false);
    } catch (const Exception&) {
        // A window's connection lives on: ended, it takes the lock with it.
        Drop();
    }
}

void TSharedSeries::SetNext(int next, bool force)
{
    Connect();
    Exec("BEGIN", {}, false);
    try {
        Result current = Exec("SELECT last FROM tallyforge_series WHERE name = $1 FOR UPDATE", { Text(name_) }, false);
        const int before = IntValue(current.get(), 0, 0).value_or(0);
        const int last = serial::AddWrapping(next, -1);
        if (last < before && !force)
            throw Exception(QCoreApplication::translate("TSharedSeries", "Serials %1 to %2 of series %3 were handed out already (--force sets it back all the same)")
                                .arg(next)
                                .arg(before)
                                .arg(name_));
        Exec("UPDATE tallyforge_series SET last = $2::integer, updated = now() WHERE name = $1", { Text(name_), Number(last) }, false);
        // Numbers skipped forward are void, so every number of the series stays accounted for.
        const Param voidFirst = last > before ? Param(Number(qint64(before) + 1)) : std::nullopt;
        const Param voidLast = last > before ? Param(Number(last)) : std::nullopt;
        Exec(R"(INSERT INTO tallyforge_runs (series, station, started, finished, kind, status, "user", host, void_first, void_last, note)
                VALUES ($1, $2, now(), now(), 'set-next', 'completed', $3, $2, $4::integer, $5::integer, $6))",
             { Text(name_), Text(CurrentHost()), Text(CurrentUser()), voidFirst, voidLast,
               Text(QStringLiteral("last %1 -> %2").arg(before).arg(last)) },
             false);
        Exec("COMMIT", {}, false);
    } catch (...) {
        Rollback();
        throw;
    }
}

void TSharedSeries::KeepDesign(const QString& hash, const QString& text)
{
    Exec("INSERT INTO tallyforge_designs (sha256, design) VALUES ($1, $2) ON CONFLICT DO NOTHING", { Text(hash), Text(text) });
}

std::optional<QString> TSharedSeries::Design(const QString& hash)
{
    Result result = Exec("SELECT design FROM tallyforge_designs WHERE sha256 = $1", { Text(hash) });
    if (PQntuples(result.get()) == 0)
        return std::nullopt;
    QString text = QString::fromUtf8(PQgetvalue(result.get(), 0, 0));
    if (ticket::DesignHash(text) != hash)
        return std::nullopt;
    return text;
}
