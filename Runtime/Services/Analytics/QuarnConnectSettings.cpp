/*
 * Defines how the connect settings are stored and reset, and how both managers are found and
 * registered. One templated Transfer per settings block serves every visitor, so the order of its
 * calls is the stored layout, and changing a name or the order changes the serialized form. The
 * accessors look a manager up by slot and check its class before casting.
 */
#include "Runtime/Services/Analytics/QuarnConnectSettings.h"

#include "Runtime/Objects/Managers/ManagerContext.h"
#include "Runtime/Objects/Registry/ObjectTransfers.h"

template <class TransferFunction> void QuarnConnectSettings::QuarnPurchasingSettings::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Enabled, "m_Enabled");
    transfer.Transfer(m_TestMode, "m_TestMode");
    // Applies to m_TestMode, the last field transferred, so the padding follows both flags and not
    // each one.
    transfer.Align();
}

template <class TransferFunction> void QuarnConnectSettings::QuarnAnalyticsSettings::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_Enabled, "m_Enabled");
    transfer.Transfer(m_InitializeOnStartup, "m_InitializeOnStartup");
    transfer.Transfer(m_TestMode, "m_TestMode");
    // The three flags are packed together and aligned once, before the first URL. The later Align
    // calls mark each URL field itself.
    transfer.Align();
    transfer.Transfer(m_TestEventUrl, "m_TestEventUrl");
    transfer.Align();
    transfer.Transfer(m_TestConfigUrl, "m_TestConfigUrl");
    transfer.Align();
}

QuarnConnectSettings::QuarnConnectSettings(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode)
{
    // The back pointers are set here because Transfer does not store them; they point at the
    // object that contains the blocks and so live exactly as long as it does.
    m_PurchasingSettings.owner = this;
    m_AnalyticsSettings.owner = this;
}

QuarnConnectSettings::~QuarnConnectSettings() = default;

template <class TransferFunction> void QuarnConnectSettings::Transfer(TransferFunction& transfer)
{
    GlobalGameManager::Transfer(transfer);
    // Both blocks transfer only flags and text, with no object references, so a remapping pass has
    // nothing to visit beyond the base class.
    if constexpr (TransferFunction::kIsRemapping)
        return;
    else
    {
        transfer.Transfer(m_PurchasingSettings, "QuarnPurchasingSettings");
        transfer.Transfer(m_AnalyticsSettings, "QuarnAnalyticsSettings");
    }
}

QUARN_DEFINE_OBJECT_TRANSFERS(QuarnConnectSettings)

void QuarnConnectSettings::Reset()
{
    // These match the member initialisers, so the three flags return to the state of a newly
    // constructed object.
    m_AnalyticsSettings.m_Enabled = false;
    m_AnalyticsSettings.m_InitializeOnStartup = true;
    m_AnalyticsSettings.m_TestMode = false;
}

QuarnAnalyticsManager::QuarnAnalyticsManager(MemoryLabel label, ObjectCreationMode mode) : GlobalGameManager(label, mode) {}

QuarnAnalyticsManager::~QuarnAnalyticsManager() = default;

QUARN_DEFINE_OBJECT_TRANSFERS(QuarnAnalyticsManager)

QuarnConnectSettings* GetQuarnConnectSettingsPtr()
{
    // The slot yields a plain Object, so the class ID must match exactly before the static_cast;
    // an empty slot or an object of another class gives null.
    Object* manager = GetManagerPtrBySlot(kQuarnConnectSettingsSlot);
    return manager != nullptr && manager->GetDynamicClassID() == QuarnConnectSettings::kClassID
               ? static_cast<QuarnConnectSettings*>(manager)
               : nullptr;
}

QuarnAnalyticsManager* GetQuarnAnalyticsManagerPtr()
{
    // Same lookup and exact class check as for the settings, on the analytics manager's own slot.
    Object* manager = GetManagerPtrBySlot(kQuarnAnalyticsManagerSlot);
    return manager != nullptr && manager->GetDynamicClassID() == QuarnAnalyticsManager::kClassID
               ? static_cast<QuarnAnalyticsManager*>(manager)
               : nullptr;
}

QUARN_REGISTER_CLASS(QuarnAnalyticsManager, QuarnAnalyticsManager, nullptr, nullptr, nullptr)
QUARN_REGISTER_CLASS(QuarnConnectSettings, QuarnConnectSettings, nullptr, nullptr, nullptr)

void RegisterClassRecord_CloudWebServicesManager();

void RegisterServicesClasses()
{
    // The records are registered in ascending class ID order.
    RegisterClassRecord_CloudWebServicesManager(); // 301
    RegisterClassRecord_QuarnAnalyticsManager();   // 303
    RegisterClassRecord_QuarnConnectSettings();    // 310
}
