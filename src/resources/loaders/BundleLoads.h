#pragma once

#include "resources/loaders/BasicResLoad.h"

namespace Vesk {

/// Loads a bundle from where the version lists say it is. One that is not current on the device is downloaded and
/// checked by its MD5; it is then installed in the persistent folder, or only opened from memory.
class BundleLoad : public BasicResLoad {
protected:
    /// One load on its way.
    struct Job;
    using JobPtr = std::shared_ptr<Job>;

    using BasicResLoad::BasicResLoad;

    /// Opens the copy on the device. One that the lists do not place anywhere is reported, and tried all the same.
    virtual Routine OpenLocal(JobPtr job, bool isListed) = 0;

private:
    Routine DoLoadInner(std::string resPath, SimLoadFinished onLoaded) final;
    Routine DownloadAndInstall(JobPtr job);
    Routine DownloadToMemory(JobPtr job);
    /// A copy that is listed as installed but does not open is damaged: it loses its file and its entry in the
    /// installed list, and is downloaded again at once. So is one that neither the persistent folder nor the package
    /// holds in a form that opens.
    Routine RepairDamaged(JobPtr job);
};

/// Opens local bundles straight from their files.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") ABResLoad final : public BundleLoad {
public:
    ABResLoad() : BundleLoad(BaseResLoadType::BRLT_ABLoad) {}

private:
    Routine OpenLocal(JobPtr job, bool isListed) override;
};

/// Opens local bundles through the versioned bundle cache.
class SCRIPT_CLASS("Brenn.BrennEngine.Base") ABResCacheLoad final : public BundleLoad {
public:
    ABResCacheLoad() : BundleLoad(BaseResLoadType::BRLT_ABCacheLoad) {}

private:
    Routine OpenLocal(JobPtr job, bool isListed) override;
};

} // namespace Vesk
