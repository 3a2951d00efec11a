// Small enumerations and constants shared by every subsystem of the coach.
#ifndef VORSK_TYPES_H
#define VORSK_TYPES_H

namespace vorsk {

//! Team side. The numeric values matter: the opponents' side is the negation of ours.
enum SideID {
    LEFT = 1,
    NEUTRAL = 0,
    RIGHT = -1,
};

//! The server's own play-mode numbering, one number per mode and side.
enum PlayMode {
    PM_Null,
    PM_BeforeKickOff,
    PM_TimeOver,
    PM_PlayOn,
    PM_KickOff_Left,
    PM_KickOff_Right,
    PM_KickIn_Left,
    PM_KickIn_Right,
    PM_FreeKick_Left,
    PM_FreeKick_Right,
    PM_CornerKick_Left,
    PM_CornerKick_Right,
    PM_GoalKick_Left,
    PM_GoalKick_Right,
    PM_AfterGoal_Left,
    PM_AfterGoal_Right,
    PM_Drop_Ball,
    PM_OffSide_Left,
    PM_OffSide_Right,
    PM_PK_Left,
    PM_PK_Right,
    PM_FirstHalfOver,
    PM_Pause,
    PM_Human,
    PM_Foul_Charge_Left,
    PM_Foul_Charge_Right,
    PM_Foul_Push_Left,
    PM_Foul_Push_Right,
    PM_Foul_MultipleAttacker_Left,
    PM_Foul_MultipleAttacker_Right,
    PM_Foul_BallOut_Left,
    PM_Foul_BallOut_Right,
    PM_Back_Pass_Left,
    PM_Back_Pass_Right,
    PM_Free_Kick_Fault_Left,
    PM_Free_Kick_Fault_Right,
    PM_CatchFault_Left,
    PM_CatchFault_Right,
    PM_IndFreeKick_Left,
    PM_IndFreeKick_Right,
    PM_PenaltySetup_Left,
    PM_PenaltySetup_Right,
    PM_PenaltyReady_Left,
    PM_PenaltyReady_Right,
    PM_PenaltyTaken_Left,
    PM_PenaltyTaken_Right,
    PM_PenaltyMiss_Left,
    PM_PenaltyMiss_Right,
    PM_PenaltyScore_Left,
    PM_PenaltyScore_Right,
    PM_MAX
};

//! Card shown to a player in the global view.
enum Card {
    YELLOW = 0,
    RED = 1,
    NO_CARD = 2,
};

//! Player type id of the default (homogeneous) type.
constexpr int Hetero_Default = 0;
//! Player type id meaning "not known".
constexpr int Hetero_Unknown = -1;

//! Players per team; uniform numbers run from 1 to this.
constexpr int MAX_PLAYER = 11;

} // namespace vorsk

#endif
