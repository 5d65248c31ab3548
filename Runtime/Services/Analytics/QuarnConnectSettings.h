// QuarnConnectSettings: the project's serialized purchasing and analytics settings (analytics on, start-up
// switch, test mode and its two URLs), read by the managed analytics settings. QuarnAnalyticsManager holds
// nothing: it is the home of the calls that give the analytics client the device's identifiers.
#pragma once

#include "Runtime/Core/Containers/LabelledString.h"
#include "Runtime/Objects/Managers/GameManager.h"
#include "Runtime/Objects/Registry/ClassRegistration.h"
#include "Runtime/Serialize/Transfer/SerializeTraits.h"

class QuarnConnectSettings : public GlobalGameManager
{
    QUARN_DECLARE_CLASS(QuarnConnectSettings, GlobalGameManager)

public:
    struct QuarnPurchasingSettings
    {
        QUARN_TRANSFER_TYPE("QuarnPurchasingSettings")
        bool m_Enabled = false;
        bool m_TestMode = false;
        QuarnConnectSettings* owner = nullptr;
    };
    struct QuarnAnalyticsSettings
    {
        QUARN_TRANSFER_TYPE("QuarnAnalyticsSettings")
        bool m_Enabled = false;
        bool m_InitializeOnStartup = true;
        bool m_TestMode = false;
        LabelledString m_TestEventUrl;
        LabelledString m_TestConfigUrl;
        QuarnConnectSettings* owner = nullptr;
    };

    QuarnConnectSettings(MemoryLabel label, ObjectCreationMode mode);
    ~QuarnConnectSettings() override;

    static const char* GetTypeString() { return kClassName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer);
    QUARN_DECLARE_OBJECT_TRANSFERS

    /// Analytics off, started at start-up, no test mode; the URLs and purchasing stay.
    void Reset() override;

    QuarnPurchasingSettings m_PurchasingSettings;
    QuarnAnalyticsSettings m_AnalyticsSettings;
};

class QuarnAnalyticsManager : public GlobalGameManager
{
    QUARN_DECLARE_CLASS(QuarnAnalyticsManager, GlobalGameManager)

public:
    QuarnAnalyticsManager(MemoryLabel label, ObjectCreationMode mode);
    ~QuarnAnalyticsManager() override;

    static const char* GetTypeString() { return kClassName; }
    template <class TransferFunction> void Transfer(TransferFunction& transfer) { GlobalGameManager::Transfer(transfer); }
    QUARN_DECLARE_OBJECT_TRANSFERS
};

/// The managers of their slots, or null while not loaded.
QuarnConnectSettings* GetQuarnConnectSettingsPtr();
QuarnAnalyticsManager* GetQuarnAnalyticsManagerPtr();

/// Registers the services' classes (301, 303, 310) in the class registry.
void RegisterServicesClasses();
