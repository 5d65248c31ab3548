// The input field tests' scene: the UI toolkit scene with the GUI states, a dynamic test font with its glyph
// texture, fields that type in place with a label in that font and listeners logging "changed:" and "ended:",
// and managed key events.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "Platform/Tollan/Object.h"
#include "Platform/Tollan/String.h"
#include "Runtime/IMGUI/State/GUIState.h"
#include "Runtime/Player/Input/GUIEventManager.h"
#include "Runtime/Player/Input/InputEvent.h"
#include "Runtime/Text/Fonts/Font.h"
#include "Runtime/Text/Tests/FontTestSupport.h"
#include "Runtime/Textures/Texture2D.h"
#include "ScriptingAPI/SDK/Delegates.h"
#include "ScriptingAPI/Tests/UIToolkit/UIToolkitScripts.h"
#include "ScriptingAPI/Tests/UIToolkitFixture.h"

namespace EngineApiTests
{
/// The UTF-8 of a managed text, "<null>" for none.
inline std::string TextOf(tollan::String* text) { return text != nullptr ? tollan::StringToUTF8(text) : "<null>"; }

class InputFieldFixture : public UIToolkitFixture
{
protected:
    void SetUp() override
    {
        UIToolkitFixture::SetUp();
        UIToolkitScripts::GetUIToolkitScriptsClasses();
        UIToolkitScripts::SwitchListener::Statics()->log = nullptr;
        if (!GUIStatesExist())
        {
            CreateGUIStates();
            m_OwnGUIStates = true;
        }
        m_FontNative = TextTests::ProduceDynamicFont(TextTests::kRegularFontPath, {"DejaVu Sans"}, 16);
        auto* texture =
            static_cast<Texture2D*>(::Object::Produce(Texture2D::kClassID, 0, kMemBaseObject, kCreateObjectDefault));
        texture->Reset();
        m_FontNative->SetTextureID(texture->GetInstanceID());
        m_FontNative->LoadFontFaces();
        ASSERT_TRUE(m_FontNative->RebuildGlyphAtlas());
    }
    void TearDown() override
    {
        // The labels leave the font's tracking, and their generators go as a collection's finalisers would.
        // Fields stop their routines and, disabled, let go of the handles, so the routines' records go; the rebuild
        // queues let go of what the test left queued, as a frame's canvas update would.
        for (QuarnEngine::InputField* field : m_Fields)
        {
            field->StopAllCoroutines();
            field->set_enabled(false);
        }
        QuarnEngine::CanvasUpdateRegistry* registry = QuarnEngine::CanvasUpdateRegistry::get_instance().Get();
        registry->m_GraphicRebuildQueue->Clear();
        registry->m_LayoutRebuildQueue->Clear();
        for (QuarnEngine::InputField* field : m_Fields)
            if (field->m_TextLayout.Get() != nullptr)
                field->m_TextLayout->Dispose();
        for (QuarnEngine::Text* label : m_Labels)
        {
            label->set_enabled(false);
            if (label->m_TextCache.Get() != nullptr)
                label->m_TextCache->Dispose();
            if (label->m_TextCacheForLayout.Get() != nullptr)
                label->m_TextCacheForLayout->Dispose();
        }
        GetGUIEventManager().Clear();
        if (m_OwnGUIStates)
            DestroyGUIStates();
        UIToolkitFixture::TearDown();
    }
    /// A field that types in place, with a label in the test font, and its change and end listeners.
    UIToolkitScripts::TypingField* Make(const char* text = "")
    {
        QuarnEngine::RectTransform* rect = AddRect("Field");
        auto* field = AddTo<UIToolkitScripts::TypingField>(rect);
        Track(field);
        field->set_textView(Label(rect));
        field->m_Content = tollan::NewString(text);
        auto* changed = AddTo<UIToolkitScripts::TextListener>(rect);
        changed->name = tollan::NewString("changed");
        field->get_onValueChanged()->AddListener(QuarnEngine::BindMethod<QuarnEngine::EventAction1<tollan::String*>>(changed, "OnText"));
        auto* ended = AddTo<UIToolkitScripts::TextListener>(rect);
        ended->name = tollan::NewString("ended");
        field->get_onEditEnded()->AddListener(QuarnEngine::BindMethod<QuarnEngine::EventAction1<tollan::String*>>(ended, "OnText"));
        return field;
    }
    /// A label in the test font below `rect`.
    QuarnEngine::Text* Label(QuarnEngine::RectTransform* rect)
    {
        auto* label = AddTo<QuarnEngine::Text>(AddRect("Label", rect));
        label->set_font(Handle<QuarnEngine::Font>(m_FontNative));
        m_Labels.push_back(label);
        return label;
    }
    static void Focus(QuarnEngine::InputField* field)
    {
        field->RequestFocus();
        field->LateUpdate();
        ASSERT_TRUE(field->get_hasFocus());
    }
    static std::string Log()
    {
        tollan::String* log = UIToolkitScripts::SwitchListener::Statics()->log;
        UIToolkitScripts::SwitchListener::Statics()->log = nullptr;
        return log != nullptr ? tollan::StringToUTF8(log) : std::string();
    }
    static InputEvent KeyRecord(int32_t key, int32_t modifiers, char16_t character)
    {
        InputEvent record(0);
        record.type = kInputEventKeyDown;
        record.keyCode = static_cast<uint16_t>(key);
        record.modifiers = modifiers;
        record.character = character;
        return record;
    }
    /// A managed event holding a pressed key.
    static QuarnEngine::Event* Key(int32_t key, int32_t modifiers = 0, char16_t character = 0)
    {
        auto* event = static_cast<QuarnEngine::Event*>(static_cast<void*>(tollan::NewObject(QuarnEngine::Event::ManagedClass())));
        event->Construct(0);
        *static_cast<InputEvent*>(event->m_Ptr) = KeyRecord(key, modifiers, character);
        return event;
    }
    static tollan::Ref<QuarnEngine::SystemEventData> Data()
    {
        return QuarnEngine::New<QuarnEngine::SystemEventData>(tollan::Ref<QuarnEngine::EventSystem>(nullptr));
    }

    TextRendering::Font* m_FontNative = nullptr;
    /// The field's whole-text layout goes at the end as its finaliser would.
    void Track(QuarnEngine::InputField* field) { m_Fields.push_back(field); }

    std::vector<QuarnEngine::Text*> m_Labels;
    std::vector<QuarnEngine::InputField*> m_Fields;
    bool m_OwnGUIStates = false;
};

} // namespace EngineApiTests
