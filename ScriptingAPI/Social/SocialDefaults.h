// The texts the social objects start with, shared by the data objects and the platforms that refresh them.
#pragma once

namespace QuarnEngine
{
/// A player profile's name before the platform fills it in.
inline constexpr char kDefaultSocialUserName[] = "Uninitialized";
/// A player profile's identifier before the platform fills it in.
inline constexpr char kDefaultSocialUserId[] = "0";
} // namespace QuarnEngine
