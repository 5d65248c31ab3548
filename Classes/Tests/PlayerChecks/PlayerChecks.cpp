// The check behaviours' managed logic: each reads the engine through the engine API as a script does and
// logs what it saw through Debug.Log.
#include <cstdio>
#include <cstring>
#include <string>

#include "Classes/Tests/PlayerChecks/PlayerChecks.h"
#include "Platform/Tollan/Array.h"
#include "Platform/Tollan/Class.h"
#include "Platform/Tollan/Object.h"
#include "Platform/Tollan/String.h"
#include "Platform/Tollan/Type.h"

namespace PlayerChecks
{
namespace
{
/// The key the input files hold down ("space").
constexpr int32_t kSpaceKeyCode = 32;
/// Whether a scene check asked for the load already (one process, one run).
bool gSceneLoadRequested = false;

void Log(const std::string& text)
{
    QuarnEngine::Debug::Log(tollan::NewString(text.c_str()));
}

// Longer text is cut at 255 characters. The values go straight to snprintf, so each must match its
// specifier: strings as `c_str()`, and engine values cast where their type differs.
std::string Format(const char* format, auto... values)
{
    char text[256];
    std::snprintf(text, sizeof(text), format, values...);
    return text;
}
} // namespace

void InputCheck::FixedUpdate()
{
    const float delta = QuarnEngine::Time::get_deltaTime();
    const float fixed = QuarnEngine::Time::get_fixedDeltaTime();
    // Compared bit for bit: the fixed clock hands the step itself to the scripts.
    const bool same = std::memcmp(&delta, &fixed, sizeof(float)) == 0;
    // Nine significant digits are enough to tell any two different floats apart.
    Log(Format("fixed step: deltaTime %.9g %s fixedDeltaTime %.9g", double(delta), same ? "equals" : "differs from",
               double(fixed)));
}

void InputCheck::Update()
{
    // Logs both key queries: held is true for as long as the key is down, down only in the frame
    // in which it was pressed.
    std::string line = Format("frame %d: screen %d x %d, space held %d down %d", QuarnEngine::Time::get_frameCount(),
                              QuarnEngine::Screen::get_width(), QuarnEngine::Screen::get_height(),
                              int(QuarnEngine::Input::GetKey(kSpaceKeyCode)),
                              int(QuarnEngine::Input::GetKeyDown(kSpaceKeyCode)));
    tollan::Array* touches = QuarnEngine::Input::get_touches().Get();
    const int64_t count = tollan::GetArrayLength(touches);
    line += Format(", touches %d:", int(count));
    // The array holds the touch structs themselves, end to end, so its data can be indexed
    // directly.
    auto* records = static_cast<QuarnEngine::Touch*>(tollan::GetArrayData(touches));
    for (int64_t i = 0; i < count; ++i)
    {
        QuarnEngine::Touch& touch = records[i];
        const QuarnEngine::Vector2 position = touch.get_position();
        // Each touch is formatted on its own, so the 255-character limit applies to the piece and
        // not to the whole line. With no touches the line ends in "touches 0:".
        line += Format(" [%d (%g, %g) phase %d]", touch.get_fingerId(), double(position.x), double(position.y),
                       touch.get_phase());
    }
    Log(line);
}

void SceneCheck::Update()
{
    const int32_t level = QuarnEngine::Application::get_loadedLevel();
    Log(Format("scene check: frame %d loadedLevel %d", QuarnEngine::Time::get_frameCount(), level));
    // Only level 0 asks for the load. The flag is a global and not a field, because a SceneCheck
    // created later would start with fresh fields and could ask again.
    if (level != 0 || gSceneLoadRequested)
        return;
    // Set before the load call, so another SceneCheck updating in the same frame already finds it
    // set.
    gSceneLoadRequested = true;
    Log("scene check: LoadScene(1, 2)");
    QuarnEngine::SceneManager::LoadSceneByIndex(1, QuarnEngine::LoadSceneMode(2));
}

void SceneCheck::OnDestroy()
{
    // Gives the frame in which the object goes, to be held against the frame of the load request.
    Log(Format("scene check: destroyed in frame %d", QuarnEngine::Time::get_frameCount()));
}

void ResourcesCheck::Start()
{
    // typeof(Transform), and the path with the separator scripts on other systems write.
    tollan::Object* transformType = tollan::GetTypeObject(tollan::GetClassType(QuarnEngine::Transform::ManagedClass()));
    // The doubled backslash is a single character in the path. The class of the result is logged
    // as well as its name, since the type asked for is the component and not its game object.
    QuarnEngine::Object* found = (QuarnEngine::Resources::Load(tollan::NewString("Prefabs\\HERO"), transformType)).Get();
    if (found == nullptr)
    {
        Log("resources check: Load(\"Prefabs\\HERO\", Transform) gives null");
        return;
    }
    Log(Format("resources check: Load(\"Prefabs\\HERO\", Transform) gives a %s named %s",
               tollan::GetClassName(tollan::GetObjectClass(found)),
               tollan::StringToUTF8(found->get_name()).c_str()));
}
// Needs two runs that share their preferences. The first finds no int key, sets all three values
// and returns; a later one reads them back. No save is asked for, so the second run shows whether
// the values last without one.
void PrefsCheck::Start()
{
    tollan::String* intKey = tollan::NewString("prefs check int");
    tollan::String* floatKey = tollan::NewString("prefs check float");
    tollan::String* textKey = tollan::NewString("prefs check text");
    // The int key stands for all three, as they are set together.
    if (!QuarnEngine::PlayerPrefs::HasKey(intKey))
    {
        QuarnEngine::PlayerPrefs::SetInt(intKey, 7);
        QuarnEngine::PlayerPrefs::SetFloat(floatKey, 2.5f);
        QuarnEngine::PlayerPrefs::SetString(textKey, tollan::NewString("seven"));
        Log("prefs check: set without saving");
        return;
    }
    tollan::String* text = QuarnEngine::PlayerPrefs::GetString(textKey, tollan::NewString("none"));
    // Each number is also read as the other type. The defaults, -1 and "none", differ from the
    // stored 7, 2.5 and "seven", so a fallback can be told from a value that was read.
    Log(Format("prefs check: read int %d (as float %g), float %g (as int %d), text %s",
               QuarnEngine::PlayerPrefs::GetInt(intKey, -1), double(QuarnEngine::PlayerPrefs::GetFloat(intKey, -1.0f)),
               double(QuarnEngine::PlayerPrefs::GetFloat(floatKey, -1.0f)), QuarnEngine::PlayerPrefs::GetInt(floatKey, -1),
               tollan::StringToUTF8(text).c_str()));
}

void QuitCheck::Update()
{
    // Quits from the middle of a frame, so that the order of the log lines shows what still runs
    // afterwards.
    if (QuarnEngine::Time::get_frameCount() != 2)
        return;
    Log("quit check: Quit in frame 2");
    QuarnEngine::Application::Quit();
}

void QuitCheck::LateUpdate()
{
    // Logged in each frame without a condition; a line for frame 2 after the quit line shows that
    // the frame was finished.
    Log(Format("quit check: frame %d ends", QuarnEngine::Time::get_frameCount()));
}

void QuitCheck::OnApplicationQuit()
{
    Log("quit check: OnApplicationQuit");
}

} // namespace PlayerChecks
