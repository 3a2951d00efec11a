/*
 * Lists the player types that may still be given out and takes the best of them one at a time. One
 * of the two filling methods must run first; it replaces the list. A take then ranks the list by
 * speed, gives up a little top speed for quicker acceleration where that pays, and erases one
 * entry, since an entry stands for one remaining use. The entries point into the type set's map,
 * so they hold only while those types stay in place.
 */
#include <vorsk/coach/substitution_planner.h>

#include <vorsk/coach/global_world_model.h>
#include <vorsk/common/agent_context.h>
#include <vorsk/common/player_param.h>
#include <vorsk/common/player_type.h>
#include <vorsk/types.h>

#include <algorithm>
#include <cmath>

namespace vorsk {

namespace {

//! Room for the candidates of any usual server (18 types, the default type without limit).
constexpr std::size_t CANDIDATES_RESERVE = 64;

} // namespace

SubstitutionPlanner::SubstitutionPlanner()
    : SubstitutionPlanner(AgentContext::process())
{
}

SubstitutionPlanner::SubstitutionPlanner(const AgentContext & context)
    : M_context(&context)
    , M_missing_types(0)
{
    M_candidates.reserve(CANDIDATES_RESERVE);
    M_scratch.reserve(CANDIDATES_RESERVE);
}

// Speeds closer than SPEED_TIE count as equal, and fewer cycles to top speed decide. Two types
// equal in both give false either way round, which the sort needs to keep their order.
bool SubstitutionPlanner::fasterThan(const PlayerType & a, const PlayerType & b)
{
    if (std::fabs(a.realSpeedMax() - b.realSpeedMax()) < SPEED_TIE) {
        return a.cyclesToReachMaxSpeed() < b.cyclesToReachMaxSpeed();
    }
    return a.realSpeedMax() > b.realSpeedMax();
}

SubstitutionPlanner::TypeList & SubstitutionPlanner::firstCandidates()
{
    const PlayerParam & pp = M_context->playerParam();
    const PlayerTypeSet::PlayerTypeMap & types = M_context->playerTypes().playerTypeMap();
    // A negative limit becomes 0 before the cast; cast directly, it would turn into a huge count.
    const std::size_t uses = static_cast<std::size_t>(std::max(0, pp.ptMax()));
    M_candidates.clear();
    M_missing_types = 0;
    for (int id = 0; id < pp.playerTypes(); ++id) {
        const PlayerTypeSet::PlayerTypeMap::const_iterator t = types.find(id);
        if (t == types.end()) {
            ++M_missing_types;
            continue;
        }
        if (id == Hetero_Default && pp.allowMultDefaultType()) {
            // These entries come on top of the usual ones added below, so the default type can be
            // taken MULT_DEFAULT_TYPE_EXTRA plus ptMax times.
            M_candidates.insert(M_candidates.end(), MULT_DEFAULT_TYPE_EXTRA, &t->second);
        }
        M_candidates.insert(M_candidates.end(), uses, &t->second);
    }
    return M_candidates;
}

SubstitutionPlanner::TypeList & SubstitutionPlanner::availableCandidates(
    const GlobalWorldModel & world)
{
    // The descriptions come from the world's context, not the planner's own. An id listed twice
    // gives two entries.
    const PlayerTypeSet::PlayerTypeMap & types = world.context().playerTypes().playerTypeMap();
    M_candidates.clear();
    M_missing_types = 0;
    for (const int id : world.availablePlayerTypeId()) {
        const PlayerTypeSet::PlayerTypeMap::const_iterator t = types.find(id);
        if (t == types.end()) {
            ++M_missing_types;
            continue;
        }
        M_candidates.push_back(&t->second);
    }
    return M_candidates;
}

bool SubstitutionPlanner::removeCandidate(const int type)
{
    const TypeList::iterator it = std::find_if(M_candidates.begin(), M_candidates.end(),
        [type](const PlayerType * t) { return t->id() == type; });
    if (it == M_candidates.end()) {
        return false;
    }
    // One entry goes, so other uses of the same type stay available.
    M_candidates.erase(it);
    return true;
}

void SubstitutionPlanner::sortCandidates(TypeList & candidates, TypeList & scratch)
{
    // Bottom-up merge sort: stable, n log n, and within its ranges whatever the ordering
    // says (it is not transitive: speeds within the tie tolerance of each other chain,
    // which the library's sorts do not allow).
    const std::size_t n = candidates.size();
    if (scratch.size() < n) {
        scratch.resize(n);
    }
    TypeList * from = &candidates;
    TypeList * to = &scratch;
    // Runs of length width are merged in pairs. With 5 entries the widths are 1, 2 and 4; at width
    // 2 the last pair starts at 4, mid and hi are both cut to 5, and the lone entry is just
    // copied.
    for (std::size_t width = 1; width < n; width *= 2) {
        for (std::size_t lo = 0; lo < n; lo += 2 * width) {
            const std::size_t mid = std::min(lo + width, n);
            const std::size_t hi = std::min(lo + 2 * width, n);
            std::size_t a = lo;
            std::size_t b = mid;
            std::size_t out = lo;
            while (a < mid && b < hi) {
                // The right run goes first only when strictly faster: equal keep order.
                (*to)[out++] = fasterThan(*(*from)[b], *(*from)[a]) ? (*from)[b++] : (*from)[a++];
            }
            while (a < mid) {
                (*to)[out++] = (*from)[a++];
            }
            while (b < hi) {
                (*to)[out++] = (*from)[b++];
            }
        }
        std::swap(from, to);
    }
    // After an odd number of passes the result lies in scratch: 5 entries take three passes and
    // are copied back, 3 take two and are not. Scratch may be longer, so n bounds the copy.
    if (from != &candidates) {
        std::copy(
            from->begin(), from->begin() + static_cast<std::ptrdiff_t>(n), candidates.begin());
    }
}

namespace {

/*!
  takeFastest() among the candidates whose type id allowed(id) lets be given: the walk down
  the speed ranking passes over the others as if they were not there.
*/
template <typename Allowed>
int takeFastestAllowed(SubstitutionPlanner::TypeList & candidates,
    SubstitutionPlanner::TypeList & scratch, Allowed allowed)
{
    using TypeList = SubstitutionPlanner::TypeList;
    if (candidates.empty()) {
        return Hetero_Unknown;
    }
    SubstitutionPlanner::sortCandidates(candidates, scratch);

    const auto next_allowed = [&candidates, &allowed](TypeList::iterator it) {
        while (it != candidates.end() && !allowed((*it)->id())) {
            ++it;
        }
        return it;
    };
    TypeList::iterator selected = candidates.end();
    double max_speed = 0.0;
    int min_cycle = SubstitutionPlanner::CYCLE_SEARCH_START;
    for (TypeList::iterator it = next_allowed(candidates.begin()); it != candidates.end();) {
        const PlayerType & t = **it;
        // Selecting a slower type also lowers max_speed, so the window slides down: from speed S,
        // choosing one 0.8 windows slower moves the limit from 1 to 1.8 windows below S. On equal
        // cycles the lower stamina use wins, and a full tie keeps the earlier one. The test
        // against end() matters while nothing is selected yet.
        if (t.cyclesToReachMaxSpeed() < min_cycle) {
            selected = it;
            max_speed = t.realSpeedMax();
            min_cycle = t.cyclesToReachMaxSpeed();
        } else if (t.cyclesToReachMaxSpeed() == min_cycle && selected != candidates.end()
            && t.getOneStepStaminaComsumption() < (*selected)->getOneStepStaminaComsumption()) {
            selected = it;
            max_speed = t.realSpeedMax();
        }

        const TypeList::iterator next = next_allowed(it + 1);
        if (next == candidates.end()
            || (*next)->realSpeedMax() < max_speed - SubstitutionPlanner::SPEED_WINDOW) {
            break;
        }
        it = next;
    }

    // Nothing was allowed, or no type beat the starting cycle count; the list is then sorted but
    // keeps its entries.
    if (selected == candidates.end()) {
        return Hetero_Unknown;
    }
    // The id is read first because erasing invalidates the iterator.
    const int id = (*selected)->id();
    candidates.erase(selected);
    return id;
}

} // namespace

int SubstitutionPlanner::takeFastest(TypeList & candidates, TypeList & scratch)
{
    return takeFastestAllowed(candidates, scratch, [](int) { return true; });
}

int SubstitutionPlanner::takeFastestFor(const GlobalWorldModel & world, const int unum)
{
    // Works on the list filled last, and asks check() anew for this player as the walk goes on;
    // types refused to him stay listed for others.
    return takeFastestAllowed(M_candidates, M_scratch,
        [&world, unum](const int type) { return check(world, unum, type) == ALLOWED; });
}

} // namespace vorsk
