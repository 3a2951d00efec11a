// The coach of examples/minimal_coach: it follows the match, prints the score and the ball
// once per cycle, gives its field players the fastest player types before kick-off, tells
// its players the score once in every window in which the server lets a coach talk during
// play, and says what the server refused.
#ifndef MINIMAL_COACH_H
#define MINIMAL_COACH_H

#include <vorsk/coach/coach_agent.h>
#include <vorsk/coach/substitution_planner.h>
#include <vorsk/common/say_message_parser.h>

#include <iostream>
#include <memory>
#include <string>

class MinimalCoach : public vorsk::CoachAgent {
private:
    bool M_window_open = false;
    bool M_types_given = false;
    vorsk::SubstitutionPlanner M_planner;

public:
    MinimalCoach()
    {
        // No say items are decoded by default; with this parser the recovery our players
        // report reaches the world model (world().teammate(unum)->recovery()).
        addSayMessageParser(std::make_shared<vorsk::RecoveryMessageParser>(world().audioMemory()));
    }

protected:
    // Called once per game time, with the world model up to date.
    void actionImpl() override
    {
        const vorsk::GlobalWorldModel & wm = world();
        // The server takes only letters, digits, blanks and ( ) . + - * / ? < > _ as text.
        const std::string score = std::to_string(wm.gameMode().scoreLeft()) + "-"
            + std::to_string(wm.gameMode().scoreRight());
        std::cout << wm.time() << ' ' << wm.teamNameLeft() << ' ' << score << ' '
                  << wm.teamNameRight() << " ball " << wm.ball().pos() << '\n';

        // During play on the server takes free-form text only in short windows, and only so
        // many messages a match; canSendFreeform() knows both. One message per window.
        const bool open = wm.gameMode().type() == vorsk::GameMode::PlayOn && wm.canSendFreeform();
        if (open && !M_window_open) {
            doSayFreeform("score " + score);
        }
        M_window_open = open;

        // Before kick-off, once every player has had time to connect.
        if (!M_types_given && !wm.kickedOff() && wm.time().stopped() > 10) {
            giveFastestTypes();
            M_types_given = true;
        }
    }

    // Called once for every command the server answers, refused or lost.
    void handleReply(const vorsk::CommandReply & reply) override
    {
        if (!reply.accepted()) {
            std::cout << world().time() << " not taken: " << reply.command_ << ' '
                      << (reply.lost() ? "(no answer)" : reply.reason_) << '\n';
        }
    }

private:
    void giveFastestTypes()
    {
        M_planner.firstCandidates();
        M_planner.removeCandidate(vorsk::Hetero_Default); // the server's choice for the goalie
        for (int unum = 2; unum <= 11; ++unum) {
            const int type = M_planner.takeFastest();
            if (type >= 0
                && vorsk::SubstitutionPlanner::check(world(), unum, type)
                    == vorsk::SubstitutionPlanner::ALLOWED) {
                doChangePlayerType(unum, type);
            }
        }
    }
};

#endif
