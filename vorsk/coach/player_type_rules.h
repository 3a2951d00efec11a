// The two rule sets of the opponent type analysis, and how far a view's numbers may lie
// from the truth; the analyzer's own business, not installed.
#ifndef VORSK_COACH_PLAYER_TYPE_RULES_H
#define VORSK_COACH_PLAYER_TYPE_RULES_H

#include <vorsk/coach/global_object.h>
#include <vorsk/coach/player_type_analyzer.h>
#include <vorsk/common/agent_context.h>
#include <vorsk/common/player_type.h>
#include <vorsk/geom/vector_2d.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace vorsk {

namespace type_analysis {

/*!
  How far the exact value may lie from one the server printed with six significant digits:
  half a unit of the last digit. A printed 0 is exact. The server writes the types'
  parameters this way, and so are taken the numbers of a record set without a resolution.
*/
inline double sixDigitRounding(const double printed)
{
    const double a = std::fabs(printed);
    if (a == 0.0 || !std::isfinite(a)) {
        return 0.0;
    }
    // The decimal power of a: by table over the usual range (a view's numbers and the
    // types' values are asked for every cycle), else by the library.
    static constexpr double POW10[] = { 1e-12, 1e-11, 1e-10, 1e-9, 1e-8, 1e-7, 1e-6, 1e-5, 1e-4,
        1e-3, 1e-2, 1e-1, 1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6 };
    constexpr std::size_t COUNT = sizeof(POW10) / sizeof(POW10[0]);
    double power = 0.0;
    if (POW10[0] <= a && a < POW10[COUNT - 1]) {
        std::size_t i = 0;
        while (POW10[i + 1] <= a) {
            ++i;
        }
        power = POW10[i];
    } else {
        // Safe against log10 rounding just below a power of ten.
        power = std::pow(10.0, std::floor(std::log10(a)));
        if (power * 10.0 <= a) {
            power *= 10.0;
        }
    }
    return 0.5e-5 * power * (1.0 + 1.0e-9);
}

//! Per axis, how far the true value may lie from the one read: as it was written.
inline Vector2D rounding(const Vector2D & value, const Vector2D & resolution)
{
    const auto axis
        = [](const double v, const double r) { return r >= 0.0 ? r : sixDigitRounding(v); };
    return Vector2D(axis(value.x, resolution.x), axis(value.y, resolution.y));
}

inline Vector2D posRounding(const GlobalPlayerObject & p)
{
    return rounding(p.pos(), p.posResolution());
}

inline Vector2D velRounding(const GlobalPlayerObject & p)
{
    return rounding(p.vel(), p.velResolution());
}

} // namespace type_analysis

/*!
  What the default and the precise analysis do differently. Both run the same checks of a
  cycle's moves; they differ in the checks of the moves only one of them makes, in where a
  check's verdict on a type goes and what the verdicts of a cycle become, in when a type
  counts as used up by the others, and in what tells that a named opponent was replaced.

  The default rules rule a type out at once, on each check's own evidence. The precise rules
  collect the evidence of a cycle for every type and apply it only when some type fits the
  whole of it: a cycle that fits none was a push.

  Stateless: an analyzer points at the one instance of the rule set it uses.
*/
class PlayerTypeAnalyzer::Rules {
public:
    virtual ~Rules() = default;

    //! The checks of the moves only this rule set makes; they run before the shared ones.
    virtual void checkMoves(PlayerTypeAnalyzer & analyzer) const = 0;
    //! After the shared checks: what the cycle's checks found becomes exclusions.
    virtual void settle(PlayerTypeAnalyzer & analyzer) const = 0;
    //! The flags in which a check marks the types it rules out for d (see ruleOut()).
    virtual std::vector<int> & verdicts(Data & d) const = 0;
    //! Whether the other opponents use type id up to the server's limit (limits known).
    virtual bool usedUp(const PlayerTypeAnalyzer & analyzer, std::size_t id) const = 0;
    //! Whether a type whose description was lost may be named when it is the last one left.
    virtual bool namesLostTypes(const PlayerTypeAnalyzer & analyzer) const = 0;
    //! Whether a named type ruled out by the checks of a cycle tells of a new player.
    virtual bool heldToRuledOutName() const = 0;
};

//! Each check rules out at once what it alone shows; a named type is held to its decay.
class PlayerTypeAnalyzer::DefaultRules final : public Rules {
public:
    static const DefaultRules & instance();

    void checkMoves(PlayerTypeAnalyzer &) const override { }
    void settle(PlayerTypeAnalyzer &) const override { }
    std::vector<int> & verdicts(Data & d) const override { return d.invalid_flags_; }
    bool usedUp(const PlayerTypeAnalyzer & analyzer, std::size_t id) const override;
    bool namesLostTypes(const PlayerTypeAnalyzer &) const override { return false; }
    bool heldToRuledOutName() const override { return false; }
};

/*!
  The decay identity of every move, the evidence of a cycle as a whole, the limits counted
  by the opponents' current estimates, and lost types judged by the decay the moves pin.
*/
class PlayerTypeAnalyzer::PreciseRules final : public Rules {
public:
    static const PreciseRules & instance();

    void checkMoves(PlayerTypeAnalyzer & analyzer) const override;
    void settle(PlayerTypeAnalyzer & analyzer) const override;
    std::vector<int> & verdicts(Data & d) const override { return d.cycle_flags_; }
    bool usedUp(const PlayerTypeAnalyzer & analyzer, std::size_t id) const override;
    bool namesLostTypes(const PlayerTypeAnalyzer & analyzer) const override;
    bool heldToRuledOutName() const override { return true; }

private:
    //! Rules out the types whose decay the move and reported velocity do not fit.
    static void checkDecayIdentity(PlayerTypeAnalyzer & analyzer);
    //! The decays this cycle's undisturbed move fits, per its printing; false: no clue.
    static bool decayInterval(
        const GlobalPlayerObject & p, const Data & d, double * lo, double * hi);
    //! A cycle's evidence is applied unless it rules out every type of the player.
    static void applyCycleEvidence(PlayerTypeAnalyzer & analyzer);
    static void excludeTypesAtTheirLimit(PlayerTypeAnalyzer & analyzer);
    //! A lost type is ruled out where the moves pin a received type's decay.
    static void ruleOutLostTypes(PlayerTypeAnalyzer & analyzer);
};

// The parameters of the analysis, read in its every check.
inline const ServerParam & PlayerTypeAnalyzer::serverParam() const
{
    return M_context->serverParam();
}

inline const PlayerParam & PlayerTypeAnalyzer::playerParam() const
{
    return M_context->playerParam();
}

inline const PlayerTypeSet & PlayerTypeAnalyzer::playerTypes() const
{
    return M_context->playerTypes();
}

inline std::size_t PlayerTypeAnalyzer::typeCount() const
{
    return static_cast<std::size_t>(std::max(0, playerParam().playerTypes()));
}

template <typename F> void PlayerTypeAnalyzer::ruleOut(Data & d, F ruled_out)
{
    // Types the set does not hold are never ruled out by a check.
    std::vector<int> & flags = M_rules->verdicts(d);
    for (const auto & entry : playerTypes().playerTypeMap()) {
        const int id = entry.first;
        if (id < 0 || static_cast<std::size_t>(id) >= flags.size()
            || flags[static_cast<std::size_t>(id)] != 0) {
            continue;
        }
        if (ruled_out(entry.second)) {
            flags[static_cast<std::size_t>(id)] = 1;
        }
    }
}

} // namespace vorsk

#endif
