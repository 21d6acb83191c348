-- What game scripts reach of the launcher and the update flow: the address list with both forms of a server move,
-- the launcher's settings, the constants that the update's slots and checks run on, and the optional content, the
-- package download and the archives, called as a careless script would.
local check = require "check"
local native = require "native"
local UrlList, DriverConfig, UMainUpdateHelper = native.UrlList, native.DriverConfig, native.UMainUpdateHelper

local urls = UrlList()
urls.baseUrl, urls.configFileUrl, urls.updateUrl = "cdn-a", "http://cdn-a/config", "http://cdn-a/{0}"
urls:ChangeCdn("cdn-b")
check.equal({urls.baseUrl, urls.configFileUrl, urls.updateUrl}, {"cdn-b", "http://cdn-b/config", "http://cdn-b/{0}"})
urls:ChangeCdn("b", "c", "u", "p")
check.equal({urls.baseUrl, urls.configFileUrl, urls.updateUrl, urls.updatePackageUrl}, {"b", "c", "u", "p"})
check.equal({urls:HasCdnBackup(), urls:SwitchCdnState()}, {false, DriverConfig.UL_SCS_NOSWITCH})

DriverConfig.urlList = urls
check.equal({DriverConfig.urlList.baseUrl, DriverConfig.defaultFrame, DriverConfig.lowFrame,
             DriverConfig.GameResolutionWidth, DriverConfig.GameResolutionHeight, DriverConfig.UL_SCT_AUTOPINGSELECT},
            {"b", 30, 10, 1920, 1080, 2})

check.equal({UMainUpdateHelper.umainUpdateThreadNum, UMainUpdateHelper.dontConfirmTime,
             UMainUpdateHelper.readFileSpeed, UMainUpdateHelper.readFileLeftWait}, {3, 1, 10485760, 1258291.25})

-- A level with nothing left to fetch ends on its first step, and each of a careless script's callbacks, raising or
-- not, is heard once: the size, the progress at the start and at the end, then the result, after the run is gone.
local DLCUpdaterVIP, DLCItem = native.DLCUpdaterVIP, native.DLCItem
native.GameVersionMgr.Instance:InitLocalVersion("#version,1,0,0\n#config,dlcMaxVersion:1\n")
local heard = {}
DLCUpdaterVIP.DownloadDLC(1, function(size) heard[#heard + 1] = "size " .. size; error("size") end,
                          function(result)
                              heard[#heard + 1] = ("result %d %s"):format(result, DLCUpdaterVIP.loading)
                              error("result")
                          end,
                          function(text, progress)
                              heard[#heard + 1] = text .. " " .. progress
                              error("progress")
                          end)
host.step(3)
check.equal(heard, {"size 0", "0/0B 0.0", "0/0B 0.0", "result 0 false"})
DLCUpdaterVIP.KillDLC()
DLCUpdaterVIP.Stop()
DLCUpdaterVIP.Continue()
check.equal({DLCUpdaterVIP.loading, DLCUpdaterVIP.speedLimit}, {false, 512})
check.equal({DLCItem.GenProgress(512, 1024)}, {"512/1024B", 0.5})
check.equal({DLCItem.GenProgress(0, 1025)}, {"0.00/1.00K", 0})

-- The update's progress text from sizes at the ends of their type, which once overflowed their sum, and from a progress
-- far beyond its range, whose percent once overflowed an int.
native.UMainHelper.OnUpdateProgress("tips", false, 0 / 0, true, math.maxinteger, math.maxinteger, math.mininteger)
native.UMainHelper.OnUpdateProgress("tips", true, math.huge, true, math.mininteger, math.mininteger, math.maxinteger)
native.UMainHelper.OnUpdateProgress("tips", false, 1e30, false, 0, 0, 0)
native.UMainHelper.OnUpdateProgress("tips", false, -1e30, false, 0, 0, 0)

-- A slot that has started nothing, and the package downloads before any has begun.
local slot = UMainUpdateHelper()
check.equal({slot.index, slot.done, slot.result, slot:Update()}, {-1, false, 0, 0})
slot:Stop()
local packages = native.PkgDownloaderManager.Instance
check.equal({packages:DownloadCurVersionPkg(), packages.getCheckMd5Percent, packages.getUnZipPercent,
             packages:IsCurDone()}, {false, 0, 0, false})

-- An archive whose progress callback raises is still written whole.
local folder = os.tmpname()
os.remove(folder)
local source = folder .. "/source"
os.execute(("mkdir -p '%s/sub'"):format(source))
for name, text in pairs {["a.txt"] = "a", ["sub/b.txt"] = "b"} do
    local file = assert(io.open(source .. "/" .. name, "w"))
    file:write(text)
    file:close()
end
local ZipHelper = native.ZipHelper
check.equal(ZipHelper.CreateZipFile(source, folder .. "/pack.zip", "", 5, 8), 0)
local extracted = {}
check.equal(ZipHelper.ExtractZipFile(folder .. "/out", folder .. "/pack.zip", "", function(info)
    extracted[#extracted + 1] = info.fileName
    error("extract")
end), 0)
table.sort(extracted)
check.equal(extracted, {"a.txt", "sub/b.txt"})
check.equal(assert(io.open(folder .. "/out/sub/b.txt")):read("a"), "b")
check.equal(ZipHelper.ExtractZipFile(folder .. "/none", folder .. "/missing.zip", "", nil), -1)
os.execute(("rm -rf '%s'"):format(folder))
