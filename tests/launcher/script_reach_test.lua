-- What game scripts reach of the launcher and the update flow: the address list with both forms of a server move,
-- the launcher's settings, and the constants that the update's slots and checks run on.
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
