#include <vorsk/coach/global_visual_sensor.h>

#include <vorsk/reporter.h>

#include <algorithm>
#include <cmath>

namespace vorsk {

namespace {

//! Start of every diagnostic: this unit's name and the reporting line.
ReportLine errorAt(const ReporterSlot & reporter, const int line)
{
    ReportLine report = reporter.line("global_visual_sensor", Severity::ERROR);
    report << "global_visual_sensor " << line << ' ';
    return report;
}

//! A word of the message, with the quotes of a team name still on.
constexpr std::size_t MAX_TEAM_WORD = 31;

/*!
  A zero has no digits to tell how finely it was written: a writer of significant digits
  writes "0" only for zero itself, one of fixed decimals for anything it rounds to zero.
  Either way the object's other numbers show the writer's rounding, which a zero takes on
  (as coarsely as the finest of them, never finer than the writer rounded).
*/
void zerosTakeTheirObjectsRounding(const double * values, double * resolutions, const int n)
{
    if (std::find(values, values + n, 0.0) == values + n) {
        return;
    }
    double finest = -1.0;
    for (int i = 0; i < n; ++i) {
        if (values[i] != 0.0 && (finest < 0.0 || resolutions[i] < finest)) {
            finest = resolutions[i];
        }
    }
    for (int i = 0; i < n; ++i) {
        if (values[i] == 0.0 && finest >= 0.0 && finest < resolutions[i]) {
            resolutions[i] = finest;
        }
    }
}

} // namespace

GlobalVisualSensor::GlobalVisualSensor()
    : M_time(-1, 0)
{
    M_players.reserve(MAX_PLAYERS);
}

void GlobalVisualSensor::parse(
    const std::string_view msg, const int version, const GameTime & current)
{
    // The server ends each message with a NUL; nothing after one belongs to the message.
    MessageCursor in(msg.substr(0, msg.find('\0')));
    // The keyword holds no blank: the time follows the first one.
    in.skipPast(' ');
    parse(in, version, current);
}

void GlobalVisualSensor::parse(MessageCursor & in, const int version, const GameTime & current)
{
    M_time = current;
    M_players.clear();

    // The time holds no ')'; each of the two goal entries ends with "))".
    bool head_ok = true;
    for (int i = 0; head_ok && i < 4; ++i) {
        head_ok = in.skipPast(')');
    }
    if (!head_ok) {
        errorAt(M_reporter, __LINE__) << "***ERROR*** invalide message(1) [" << in.text() << "]";
        return;
    }

    const bool newer = (version >= 7);
    if (!parseBall(in, newer)) {
        return;
    }
    parsePlayers(in, newer);
}

bool GlobalVisualSensor::parseBall(MessageCursor & in, const bool newer)
{
    const MessageCursor start = in;
    in.skipSpace();
    double v[4];
    double res[4];
    int n = 0;
    if (in.literal(newer ? "((b)" : "((ball)")) {
        while (n < 4 && in.number(&v[n], &res[n]) != MessageCursor::Number::NONE) {
            ++n;
        }
    }
    if (n < 4) {
        errorAt(M_reporter, __LINE__) << "***ERROR*** invalide message(2) " << start.rest() << "]";
        return false;
    }
    zerosTakeTheirObjectsRounding(v, res, 4);
    M_ball.setPos(Vector2D(v[0], v[1]), Vector2D(res[0], res[1]));
    M_ball.setVel(Vector2D(v[2], v[3]), Vector2D(res[2], res[3]));
    if (in.literal(")")) {
        in.skipSpace();
    }
    return true;
}

void GlobalVisualSensor::parsePlayers(MessageCursor & in, const bool newer)
{
    // The first team name of this message plays on the left, the second on the right.
    std::string_view first_name;
    std::string_view second_name;

    while (in.skipTo('(')) {
        const MessageCursor entry = in;
        if (M_players.size() >= MAX_PLAYERS) {
            errorAt(M_reporter, __LINE__)
                << "***ERROR*** invalide message(6) [" << entry.rest() << "]";
            break;
        }

        GlobalPlayerObject player;

        std::string_view name;
        int unum = 0;
        bool id_ok = in.literal(newer ? "((p" : "((player");
        if (id_ok) {
            in.skipSpace();
            // Tabs and parentheses may belong to a name; only a blank ends it.
            name = in.takeWhile([](const char c) { return c != ' '; }, MAX_TEAM_WORD);
            id_ok = !name.empty() && in.integer(&unum);
        }
        if (!id_ok) {
            errorAt(M_reporter, __LINE__)
                << "***ERROR*** invalide message(3) [" << entry.rest() << "]";
            break;
        }
        in.skipSpace();

        SideID side = NEUTRAL;
        if (name == first_name) {
            side = LEFT;
        } else if (name == second_name) {
            side = RIGHT;
        } else if (first_name.empty()) {
            first_name = name;
            side = LEFT;
        } else if (second_name.empty()) {
            second_name = name;
            side = RIGHT;
        } else {
            errorAt(M_reporter, __LINE__)
                << "***ERROR*** invalide message(4) [" << entry.rest() << "]";
            break;
        }

        // "g" or "goalie": the goalie mark comes right after the number.
        player.setTeam(side, unum, in.peek() == 'g');
        in.skipPast(')');

        const MessageCursor numbers = in;
        double v[6];
        double res[6];
        int n = 0;
        while (n < 6 && in.number(&v[n], &res[n]) != MessageCursor::Number::NONE) {
            ++n;
        }
        if (n < 6) {
            errorAt(M_reporter, __LINE__)
                << "***ERROR*** invalide message(5) [" << numbers.rest() << "]";
            break;
        }
        in.skipSpace();
        zerosTakeTheirObjectsRounding(v, res, 4);
        player.setPos(Vector2D(v[0], v[1]), Vector2D(res[0], res[1]));
        player.setVel(Vector2D(v[2], v[3]), Vector2D(res[2], res[3]));
        player.setAngle(v[4], v[5]);

        if (newer) {
            readFlags(in, player);
        }
        M_players.push_back(player);

        // Past the entry's own ')' and the message's final one after the last player.
        if (in.peek() == ')') {
            in.advance();
        } else {
            in.skipPast(')');
        }
        while (in.peek() == ')') {
            in.advance();
        }
    }

    // Names seen before a fault count too; the quotes come off, and a name is never replaced.
    if (M_team_name_left.empty() && first_name.size() > 2) {
        M_team_name_left.assign(first_name.substr(1, first_name.size() - 2));
    }
    if (M_team_name_right.empty() && second_name.size() > 2) {
        M_team_name_right.assign(second_name.substr(1, second_name.size() - 2));
    }
}

void GlobalVisualSensor::readFlags(MessageCursor & in, GlobalPlayerObject & player)
{
    while (!in.atEnd() && in.peek() != ')') {
        in.skipSpace();
        switch (in.peek()) {
        case '\0':
        case ')':
            return;
        case 'k':
            player.setKick(true);
            break;
        case 't':
            player.setTackle();
            break;
        case 'f':
            player.setCharged();
            break;
        case 'y':
            player.setCard(YELLOW);
            break;
        case 'r':
            player.setCard(RED);
            break;
        default: {
            // Anything else may only be the pointing direction; otherwise the flags end.
            double dir = 0.0;
            if (in.number(&dir) != MessageCursor::Number::IN_RANGE || !std::isfinite(dir)) {
                return;
            }
            player.setArm(dir);
            break;
        }
        }
        // On to the next blank or the entry's end.
        in.skipWhile([](const char c) { return !MessageCursor::isSpace(c) && c != ')'; });
    }
}

std::ostream & GlobalVisualSensor::print(std::ostream & os) const
{
    os << "Coach Visual " << M_time << " ball: " << M_ball.pos() << ' ' << M_ball.vel() << '\n';
    for (const GlobalPlayerObject & p : M_players) {
        p.print(os) << '\n';
    }
    return os << std::flush;
}

} // namespace vorsk
