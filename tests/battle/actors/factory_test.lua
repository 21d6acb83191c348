-- Without the instance pool no actor of any kind can be made, and the refusal says what is missing.
local check = require "check"
local native = require "native"
local CatMgr, DuckLoadMgr = native.CatMgr, native.DuckLoadMgr

CatMgr.Init()
local factory = CatMgr.Instance
for kind = 0, 2 do
    check.fails("Actors need the instance pool", factory.GenCat, factory, kind)
end

DuckLoadMgr.Init()
for kind = 0, 2 do
    factory:GenCat(kind):Del()
end
factory:Destroy()
DuckLoadMgr.Instance:Destroy()
