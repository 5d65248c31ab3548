// ADBannerView and ADInterstitialAd: the handlers scripts add, the Fire methods the engine calls by name,
// and the finalizers that release the engine-side ad views.
#include "Platform/Tollan/Delegate.h"
#include "ScriptingAPI/QuarnEngine.h"

namespace QuarnEngine
{
namespace
{
// Combining yields a delegate that has to be stored back, since the field is what Fire later
// reads. The result comes back under a general type, so it is cast to the event's own delegate
// type.
template <class D>
void AddHandler(tollan::Ref<D>& field, tollan::Ref<D> value)
{
    field = static_cast<D*>(tollan::CombineDelegates(field.Get(), value.Get()));
}

// The counterpart of AddHandler: what remains after the removal replaces the field's content.
template <class D>
void RemoveHandler(tollan::Ref<D>& field, tollan::Ref<D> value)
{
    field = static_cast<D*>(tollan::RemoveDelegate(field.Get(), value.Get()));
}

// Takes the reference by value, so a handler that adds or removes handlers while running replaces
// the field but not the delegate being called. With no handlers, nothing happens.
template <class D>
void Fire(tollan::Ref<D> handlers)
{
    if (handlers)
        handlers->Call();
}
} // namespace

// QuarnEngine.Mobile.ADBannerView

void ADBannerView::add_onBannerWasClicked(tollan::Ref<BannerWasClickedDelegate> value) { AddHandler(Statics()->onBannerWasClicked, value); }
// The handlers sit in the class's statics, not in a banner, so they are shared by all banners and
// outlive any single one. They get no argument saying which banner the event concerns.
void ADBannerView::remove_onBannerWasClicked(tollan::Ref<BannerWasClickedDelegate> value) { RemoveHandler(Statics()->onBannerWasClicked, value); }
void ADBannerView::add_onBannerWasLoaded(tollan::Ref<BannerWasLoadedDelegate> value) { AddHandler(Statics()->onBannerWasLoaded, value); }
void ADBannerView::remove_onBannerWasLoaded(tollan::Ref<BannerWasLoadedDelegate> value) { RemoveHandler(Statics()->onBannerWasLoaded, value); }
void ADBannerView::add_onBannerFailedToLoad(tollan::Ref<BannerFailedToLoadDelegate> value) { AddHandler(Statics()->onBannerFailedToLoad, value); }
void ADBannerView::remove_onBannerFailedToLoad(tollan::Ref<BannerFailedToLoadDelegate> value) { RemoveHandler(Statics()->onBannerFailedToLoad, value); }

// Each Fire method must read the same static field its add and remove pair writes.
void ADBannerView::FireBannerWasClicked() { Fire(Statics()->onBannerWasClicked); }
void ADBannerView::FireBannerWasLoaded() { Fire(Statics()->onBannerWasLoaded); }
void ADBannerView::FireBannerFailedToLoad() { Fire(Statics()->onBannerFailedToLoad); }

// A banner that holds no view has nothing to release; the base finalizer (System.Object's) has nothing to
// run, so the release's exception, if any, goes straight on.
void ADBannerView::Finalize()
{
    if (_bannerView == nullptr)
        return;
    Native_DestroyBanner(_bannerView);
}

// QuarnEngine.Mobile.ADInterstitialAd

void ADInterstitialAd::add_onInterstitialWasLoaded(tollan::Ref<InterstitialWasLoadedDelegate> value) { AddHandler(Statics()->onInterstitialWasLoaded, value); }
// Shared across all interstitials, like the banner events.
void ADInterstitialAd::remove_onInterstitialWasLoaded(tollan::Ref<InterstitialWasLoadedDelegate> value) { RemoveHandler(Statics()->onInterstitialWasLoaded, value); }
void ADInterstitialAd::add_onInterstitialWasViewed(tollan::Ref<InterstitialWasViewedDelegate> value) { AddHandler(Statics()->onInterstitialWasViewed, value); }
void ADInterstitialAd::remove_onInterstitialWasViewed(tollan::Ref<InterstitialWasViewedDelegate> value) { RemoveHandler(Statics()->onInterstitialWasViewed, value); }

void ADInterstitialAd::FireInterstitialWasLoaded() { Fire(Statics()->onInterstitialWasLoaded); }
void ADInterstitialAd::FireInterstitialWasViewed() { Fire(Statics()->onInterstitialWasViewed); }

// Follows the banner's rule: the object owns its engine-side view and releases it when collected,
// and a null view means there is nothing to release.
void ADInterstitialAd::Finalize()
{
    if (interstitialView == nullptr)
        return;
    Native_DestroyInterstitial(interstitialView);
}
} // namespace QuarnEngine
