// ContactPairHeads: what a collider or a rigidbody keeps of the contact pairs naming it: the first link of its
// list of pair slots in the listener's table and the first of its queued copies in the running report pass,
// so that its maintenance operations visit its own pairs only.
#pragma once

#include <cstdint>

struct ContactPairHeads
{
    /// The first slot naming the owner in the pair table; -1 for none.
    int32_t table = -1;
    /// The first queued copy naming the owner; only for the report pass numbered `pass`.
    int32_t pending = -1;
    uint64_t pass = 0;
};
