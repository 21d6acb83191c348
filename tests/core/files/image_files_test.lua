local check, native = require "check", require "native"
local files = native.FileUtils_ex

local picture = native.Texture2D(3, 2)
picture:SetPixel(2, 1, native.Color(1, 0, 0, 1))
picture:Apply()

for _, save in ipairs {files.SaveImage, files.SaveTexture} do
    local saved, path = save(picture, "shots", "a.png", 2)
    local loaded, copy = files.GetTextureFromFile(path)
    check.equal({saved, loaded, copy.width, copy:GetPixel(2, 1)}, {true, true, 3, native.Color(1, 0, 0, 1)})
    check.equal((save(picture, "shots", "a.gif", 3)), false)
    check.equal((save(picture, "..", "a.png", 2)), false)
end
check.equal(files.ConvertStringToTexture2D(files.ConvertTexture2DToString(picture, 1)).height, 2)

native.FileUtils.CreateTxtFile(files.cachePath .. "/text.png", "no image")
check.equal({files.GetTextureFromFile(files.cachePath .. "/text.png")}, {false})
check.equal({#files.GetFiles(files.cachePath), #files.GetFiles(files.cachePath, "*.png", 1)}, {1, 2})
