/*
 * Keeps accounts, sessions, daily counters, challenge and tournament state, and messages in the
 * database, opening a connection for each call. Sessions are stored by token digest, never by the
 * plain token. login creates them; sessionUser reads them within the lifetime and caches the
 * identity in m_sessions; rememberedSession answers from that cache alone. A session's last-used
 * time moves on at most once an hour, either directly or through the statements that
 * touchStatement builds. The daily fields hold ISO date strings that are compared with today, so
 * each "once a day" rule is a conditional update that matches nothing on a second call.
 */
#include "accountstore.h"

#include "accountname.h"
#include "clock.h"
#include "credentials.h"
#include "database.h"
#include "sql.h"

namespace
{
/// A session's last use is moved on at most once in this many seconds.
constexpr qint64 sessionTouchSecs = 3600;
} // namespace

// Days are widened to qint64 before the multiplication, so a large lifetime cannot overflow an
// int. For example, 30 days gives 2,592,000 seconds.
AccountStore::AccountStore(Database &db, const Clock &clock, int tokenLifetimeDays)
    : m_db(db)
    , m_clock(clock)
    , m_tokenLifetimeSecs(qint64(tokenLifetimeDays) * 86400)
{
}

// Gives "yyyy-MM-dd", the form stored in sign_day, daily_day, challenge_day and first_day.
QString AccountStore::today() const
{
    return m_clock.today().toString(Qt::ISODate);
}

// On success *error is left empty, because registrationProblem returned empty. Every false return
// sets a message.
bool AccountStore::registerUser(const QString &username, const QString &password, QString *error)
{
    *error = AccountName::registrationProblem(username);
    if (!error->isEmpty())
        return false;
    if (password.size() < 6 || password.size() > 64) {
        *error = QStringLiteral("密码需为6到64个字符！");
        return false;
    }
    const QString key = AccountName::key(username);
    QSqlDatabase db = m_db.connection();
    // Picks the message: the exact name already exists, or only its folded key matches another
    // name.
    const auto taken = [&] {
        return Sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM users WHERE username = ?"), {username})
                           .toInt() > 0
                   ? QStringLiteral("该用户名已被注册！")
                   : QStringLiteral("该用户名与已有用户名过于相似，请换一个！");
    };
    // This pre-check answers the usual duplicate. The insert below still covers two registrations
    // racing past it.
    if (Sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM users WHERE username = ? OR name_key = ?"),
                    {username, key})
            .toInt() > 0) {
        *error = taken();
        return false;
    }
    const QString hash = Credentials::hashPassword(password);
    // An empty hash means hashing failed, so nothing is inserted.
    if (hash.isEmpty()) {
        *error = QStringLiteral("注册失败，请稍后再试！");
        return false;
    }
    // Both the name and its key are unique: of two look-alike names registered at once, one wins.
    const int n = Sql::change(
        db,
        QStringLiteral("INSERT INTO users (username, name_key, password_hash, created_at, first_day) "
                       "VALUES (?, ?, ?, ?, ?) ON CONFLICT DO NOTHING"),
        {username, key, hash, m_clock.nowSecs(), today()});
    // No row inserted means the name or key was taken between the check and the insert.
    if (n != 1) {
        *error = taken();
        return false;
    }
    return true;
}

QString AccountStore::login(const QString &username, const QString &password, UserAccount *user)
{
    QSqlDatabase db = m_db.connection();
    const QSqlRecord r = Sql::one(db, QStringLiteral("SELECT * FROM users WHERE username = ?"), {username});
    // An unknown name costs a password check too, so the time of the answer does not tell
    // whether the name exists.
    if (r.isEmpty()) {
        Credentials::verifyAgainstNothing(password);
        return QString();
    }
    // A failed check returns the same empty token as an unknown name.
    if (!Credentials::verifyPassword(password, r.value(QStringLiteral("password_hash")).toString()))
        return QString();
    *user = UserAccount::fromRecord(r);
    const QString token = Credentials::newToken();
    const qint64 now = m_clock.nowSecs();
    // Lapsed sessions of anybody go now; they could never be used again.
    Sql::change(db, QStringLiteral("DELETE FROM tokens WHERE last_used_at < ?"), {now - m_tokenLifetimeSecs});
    // Only the digest is stored, and the plain token leaves this function once. If the insert
    // fails, *user is already filled but the token is empty, so callers must go by the token.
    if (Sql::change(db,
                    QStringLiteral("INSERT INTO tokens (token_hash, user_id, created_at, last_used_at) "
                                   "VALUES (?, ?, ?, ?)"),
                    {Credentials::tokenDigest(token), user->id, now, now}) != 1)
        return QString();
    return token;
}

// Reads the session and writes its last-used time only when an hour has passed.
UserAccount AccountStore::userForToken(const QString &token)
{
    bool dateDue = false;
    const UserAccount user = sessionUser(token, &dateDue);
    if (dateDue)
        touchSession(token);
    return user;
}

UserAccount AccountStore::sessionUser(const QString &token, bool *dateDue)
{
    *dateDue = false;
    if (token.isEmpty())
        return UserAccount();
    QSqlDatabase db = m_db.connection();
    const qint64 now = m_clock.nowSecs();
    // Asked on every request with a session: the text is made once.
    static const QString query = QStringLiteral("SELECT tokens.last_used_at, ") +
                                 UserAccount::columns(QStringLiteral("users")) +
                                 QStringLiteral(" FROM tokens JOIN users ON users.id = tokens.user_id "
                                                "WHERE token_hash = ? AND tokens.last_used_at >= ?");
    UserAccount user;
    qint64 used = 0;
    // Any row past the lifetime cutoff is excluded by the query. If several rows matched, the last
    // one read would win.
    Sql::each(db, query, {Credentials::tokenDigest(token), now - m_tokenLifetimeSecs}, [&](const SqlRow &q) {
        used = q.value(0).toLongLong();
        user = UserAccount::fromRow(q, 1);
    });
    // Moving the date on once an hour is precise enough and spares a write per request.
    *dateDue = user.isValid() && now - used >= sessionTouchSecs;
    if (user.isValid())
        m_sessions.remember(Credentials::tokenDigest(token), {user.id, user.username, *dateDue ? now : used});
    return user;
}

// Answers from the cache without a query. The returned user has only its id and username set.
UserAccount AccountStore::rememberedSession(const QString &token, bool *dateDue)
{
    *dateDue = false;
    UserAccount user;
    Identity identity;
    const QString digest = token.isEmpty() ? QString() : Credentials::tokenDigest(token);
    if (digest.isEmpty() || !m_sessions.find(digest, &identity))
        return user;
    user.id = identity.id;
    user.username = identity.username;
    const qint64 now = m_clock.nowSecs();
    *dateDue = now - identity.lastUsed >= sessionTouchSecs;
    if (*dateDue) {
        // The cached time moves on with the due flag, so the next hour is counted from now.
        identity.lastUsed = now;
        m_sessions.remember(digest, identity);
    }
    return user;
}

// Gives a condition for a caller's WHERE clause. It holds only while this token is live and
// belongs to this user.
Sql::Statement AccountStore::sessionCondition(const QString &token, qint64 userId) const
{
    return {QStringLiteral(
                "EXISTS (SELECT 1 FROM tokens WHERE token_hash = ? AND user_id = ? AND last_used_at >= ?)"),
            {Credentials::tokenDigest(token), userId, m_clock.nowSecs() - m_tokenLifetimeSecs}};
}

Sql::Statement AccountStore::touchStatement(const QString &token, bool onlyWhenDue) const
{
    const qint64 now = m_clock.nowSecs();
    return {QStringLiteral("UPDATE tokens SET last_used_at = ? WHERE token_hash = ? AND last_used_at <= ?"),
            {now, Credentials::tokenDigest(token), onlyWhenDue ? now - sessionTouchSecs : now}};
}

Sql::Statement AccountStore::touchSessionWhenAdmitted(const QString &token) const
{
    Sql::Statement touch = touchStatement(token, true);
    // The update also needs the admitted relation to hold at least one row.
    touch.text += QStringLiteral(" AND EXISTS (SELECT 1 FROM admitted)");
    return touch;
}

void AccountStore::forgetSession(const QString &token)
{
    // Only the cached identity goes; the tokens row stays.
    m_sessions.forget(Credentials::tokenDigest(token));
}

void AccountStore::touchSession(const QString &token, bool onlyWhenDue)
{
    QSqlDatabase db = m_db.connection();
    const Sql::Statement touch = touchStatement(token, onlyWhenDue);
    Sql::change(db, touch.text, touch.values);
}

bool AccountStore::logout(const QString &token)
{
    if (token.isEmpty())
        return false;
    // The cache entry is dropped first, so it goes even if the delete below fails.
    forgetSession(token);
    QSqlDatabase db = m_db.connection();
    // True only when exactly one row was deleted. An unknown token gives false.
    return Sql::change(db, QStringLiteral("DELETE FROM tokens WHERE token_hash = ?"),
                       {Credentials::tokenDigest(token)}) == 1;
}

bool AccountStore::setPassword(const QString &username, const QString &password)
{
    const QString hash = Credentials::hashPassword(password);
    if (hash.isEmpty())
        return false;
    QSqlDatabase db = m_db.connection();
    // A new password ends every session of the account: whoever knew the old one is logged out.
    if (!Database::begin(db))
        return false;
    const bool done =
        Sql::change(db, QStringLiteral("UPDATE users SET password_hash = ? WHERE username = ?"),
                    {hash, username}) == 1 &&
        Sql::change(
            db,
            QStringLiteral("DELETE FROM tokens WHERE user_id = (SELECT id FROM users WHERE username = ?)"),
            {username}) >= 0;
    if (done && Database::commit(db)) {
        // Remembered by token, not by account: all go (a commit checks each anyway).
        m_sessions.forgetAll();
        return true;
    }
    // Reached on a failed update, delete or commit.
    Database::rollback(db);
    return false;
}

// Looks up the exact name, not its folded key.
UserAccount AccountStore::userByName(const QString &username)
{
    QSqlDatabase db = m_db.connection();
    return UserAccount::fromRecord(
        Sql::one(db, QStringLiteral("SELECT * FROM users WHERE username = ?"), {username}));
}

QString AccountStore::music(qint64 userId)
{
    QSqlDatabase db = m_db.connection();
    return Sql::scalar(db, QStringLiteral("SELECT music FROM users WHERE id = ?"), {userId}).toString();
}

bool AccountStore::setMusic(qint64 userId, const QString &file)
{
    QSqlDatabase db = m_db.connection();
    return Sql::change(db, QStringLiteral("UPDATE users SET music = ? WHERE id = ?"), {file, userId}) == 1;
}

UserAccount AccountStore::user(qint64 id)
{
    QSqlDatabase db = m_db.connection();
    return UserAccount::fromRecord(Sql::one(db, QStringLiteral("SELECT * FROM users WHERE id = ?"), {id}));
}

// Setting the day and adding the score in one conditional update means a second call on the same
// day changes no row and gives no score.
bool AccountStore::signIn(qint64 userId, int score)
{
    QSqlDatabase db = m_db.connection();
    return Sql::change(db,
                       QStringLiteral(
                           "UPDATE users SET sign_day = ?, score = score + ? WHERE id = ? AND sign_day <> ?"),
                       {today(), score, userId, today()}) == 1;
}

// True only on the first call of a new day. That is the value baseInfo reports as isClear.
bool AccountStore::rollDay(qint64 userId)
{
    QSqlDatabase db = m_db.connection();
    return Sql::change(
               db,
               QStringLiteral(
                   "UPDATE users SET daily_day = ?, daily_record = 0 WHERE id = ? AND daily_day <> ?"),
               {today(), userId, today()}) == 1;
}

bool AccountStore::addRecords(qint64 userId, int records, qint64 keystrokes, double time, qint64 words)
{
    // The roll comes first, so the increments land on today's count. Its result is not needed
    // here.
    rollDay(userId);
    QSqlDatabase db = m_db.connection();
    return Sql::change(
               db,
               QStringLiteral(
                   "UPDATE users SET daily_record = daily_record + ?, total_record = total_record + ?, "
                   "total_keystrokes = total_keystrokes + ?, total_time = total_time + ?, "
                   "total_word_num = total_word_num + ? WHERE id = ?"),
               {records, qint64(records), keystrokes, time, words, userId}) == 1;
}

bool AccountStore::updateSetting(qint64 userId, const QString &inputMethod, const QString &keyboard)
{
    QSqlDatabase db = m_db.connection();
    return Sql::change(db, QStringLiteral("UPDATE users SET input_method = ?, keyboard = ? WHERE id = ?"),
                       {inputMethod, keyboard, userId}) == 1;
}

// Negative arguments subtract. Nothing here keeps a value from going below zero.
bool AccountStore::addScore(qint64 userId, int score, int diamond, int force)
{
    QSqlDatabase db = m_db.connection();
    return Sql::change(db,
                       QStringLiteral("UPDATE users SET score = score + ?, diamond = diamond + ?, "
                                      "force_value = force_value + ? WHERE id = ?"),
                       {score, diamond, force, userId}) == 1;
}

// Only builds the statement for the caller to run. It applies only when admitted holds a row.
Sql::Statement AccountStore::addScoreWhenAdmitted(qint64 userId, int score, int diamond, int force)
{
    return {QStringLiteral("UPDATE users SET score = score + ?, diamond = diamond + ?, "
                           "force_value = force_value + ? WHERE id = ? AND EXISTS (SELECT 1 FROM admitted)"),
            {score, diamond, force, userId}};
}

bool AccountStore::takeChallenge(qint64 userId, QString *error)
{
    QSqlDatabase db = m_db.connection();
    // The first challenge of a day is free; each further one costs a diamond.
    if (Sql::change(db,
                    QStringLiteral("UPDATE users SET challenge_day = ?, challenges_today = 1 "
                                   "WHERE id = ? AND challenge_day <> ?"),
                    {today(), userId, today()}) == 1)
        return true;
    // A further challenge needs diamond > 0. With 0 diamonds no row changes and the error is set.
    if (Sql::change(
            db,
            QStringLiteral("UPDATE users SET challenges_today = challenges_today + 1, diamond = diamond - 1 "
                           "WHERE id = ? AND diamond > 0"),
            {userId}) == 1)
        return true;
    *error = QStringLiteral("今日免费挑战次数已用完，云钻不足！");
    return false;
}

bool AccountStore::countChallenge(qint64 userId, bool won, int force)
{
    QSqlDatabase db = m_db.connection();
    // The column is one of two fixed names, so the %1 placeholder never takes request text.
    const QString column = won ? QStringLiteral("challenge_success") : QStringLiteral("challenge_fail");
    return Sql::change(
               db,
               QStringLiteral("UPDATE users SET %1 = %1 + 1, force_value = force_value + ? WHERE id = ?")
                   .arg(column),
               {force, userId}) == 1;
}

bool AccountStore::enterTournament(qint64 userId, int period, int cost, QString *error)
{
    QSqlDatabase db = m_db.connection();
    const UserAccount u = user(userId);
    // This read gives the specific message for a second entry in the same period.
    if (u.tournamentPeriod == period) {
        *error = QStringLiteral("锦标赛每天只能载入一次！");
        return false;
    }
    // The period is checked again inside the update, so two entries in one period cannot both
    // pass. Any failed update is reported as too little score.
    if (Sql::change(db,
                    QStringLiteral("UPDATE users SET tournament_period = ?, score = score - ? "
                                   "WHERE id = ? AND tournament_period <> ? AND score >= ?"),
                    {period, cost, userId, period, cost}) == 1)
        return true;
    *error = QStringLiteral("积分不足，无法参加锦标赛！");
    return false;
}

bool AccountStore::addMessage(qint64 userId, const QString &body)
{
    QSqlDatabase db = m_db.connection();
    return Sql::change(db,
                       QStringLiteral("INSERT INTO messages (user_id, body, created_at) VALUES (?, ?, ?)"),
                       {userId, body, m_clock.nowSecs()}) == 1;
}

int AccountStore::unreadCount(qint64 userId)
{
    QSqlDatabase db = m_db.connection();
    // Passes 0 as the scalar's default argument.
    return Sql::scalar(db, QStringLiteral("SELECT COUNT(*) FROM messages WHERE user_id = ? AND is_read = 0"),
                       {userId}, 0)
        .toInt();
}

QStringList AccountStore::takeMessages(qint64 userId)
{
    QSqlDatabase db = m_db.connection();
    QSqlQuery q(db);
    QStringList out;
    // Returns the 50 newest bodies, newest first.
    if (Sql::exec(q, QStringLiteral("SELECT body FROM messages WHERE user_id = ? ORDER BY id DESC LIMIT 50"),
                  {userId})) {
        while (q.next())
            out << q.value(0).toString();
    }
    // Marks every message of the user as read, including ones older than the 50 returned.
    Sql::change(db, QStringLiteral("UPDATE messages SET is_read = 1 WHERE user_id = ?"), {userId});
    return out;
}
