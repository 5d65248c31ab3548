// The bodies of "SdkScripts.dll", written as a game's behaviours are: fields and members through checked
// references, value operators, strings and coroutines as functions.
#include "ScriptingAPI/SDK/Script.h"
#include "ScriptingAPI/Tests/SdkScripts/SdkScripts.h"

namespace SdkScripts
{
using namespace QuarnEngine;

namespace
{
/// The space bar's key code.
constexpr int32_t kSpace = 32;
} // namespace

void Walker::Start()
{
    // Fade runs as a coroutine from here on; its handle stays in a field so that it can still be
    // reached after Start returns.
    fading = StartCoroutineOfEnumerator(Fade());
}

void Walker::Update()
{
    if (Input::GetKey(kSpace))
    {
        Ref<Transform> transform = get_transform();
        // Scaling by the frame's time makes speed a distance per second: speed 4 over a 0.25
        // second frame moves by direction once.
        transform->set_position(transform->get_position() + direction * (speed * Time::get_deltaTime()));
    }
    if (touchPartner)
    {
        // Cleared before the call, so a null partner that raises there does so for one frame and
        // not again on every later Update.
        touchPartner = false;
        partner->get_position(); // a generated field: a checked reference
    }
}

tollan::Object* Walker::Fade()
{
    const Color start = colour;
    for (int32_t step = 1; step <= fadeSteps; ++step)
    {
        co_yield New<WaitForSeconds>(stepSeconds);
        // Each step is worked out from the saved start, not from the last colour, so the change is
        // even and step == fadeSteps lands on fadedColour. The casts avoid integer division, where
        // 1 / 4 would be 0.
        colour = start + (fadedColour - start) * (static_cast<float>(step) / static_cast<float>(fadeSteps));
    }
    Debug::Log(Concat("faded to ", colour.ToString()));
}

void Walker::OnHit(int32_t strength)
{
    hits += strength;
}

void ParticleHits::OnParticleCollision(Ref<GameObject> other)
{
    ++hits;
    lastOther = other->get_name();
}

void DownloadReceiver::Construct() {}

void DownloadReceiver::OnFileDownloaded(tollan::String* file, tollan::String* tag, bool wasChanged, int32_t code)
{
    fileName = file;
    entityTag = tag;
    changed = wasChanged;
    responseCode = code;
    ++calls;
}

void Ticker::Update()
{
    ++ticks;
}

tollan::Object* Stepper::Count(int32_t times)
{
    for (int32_t i = 0; i < times; ++i)
    {
        ++steps;
        co_yield nullptr;
    }
    // Reached only when the coroutine is resumed after its last yield: with times 3, steps goes 1,
    // 2, 3 and then 103.
    steps += 100;
}

tollan::Object* Stepper::CountThenWait(int32_t times)
{
    nested = StartCoroutineOfEnumerator(Count(times));
    co_yield nested.Get();
    steps += 1000;
}

tollan::Object* Stepper::FailAfter(int32_t times)
{
    for (int32_t i = 0; i < times; ++i)
    {
        ++steps;
        co_yield nullptr;
    }
    // A default reference is null, so the checked call raises, but only after the loop has yielded
    // times times.
    Ref<Transform> none;
    none->get_position();
}
} // namespace SdkScripts
