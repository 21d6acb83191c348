local check = require "check"
local native = require "native"

-- A peek past the bytes gives -1, also from an offset where adding the header's length would overflow.
local buffer = native.SNBuffer.Create()
buffer:BeginPacket()
buffer:Write("\1\171\3\4\5")
check.equal(buffer:EndPacket(), 7)
local cases = {{0, 5}, {5, 0x0405}, {6, -1}, {-1, -1}, {-0x80000000, -1}, {0x7fffffff, -1}, {0x7ffffffe, -1}}
for _, case in ipairs(cases) do check.equal({case[1], buffer:PeekPacketSize(case[1])}, case) end

-- A read asks for no more than is left, also for a count where adding the position would overflow.
local reads = {{0, 3, "\0\5\1"}, {2, 2, "\1\171"}, {1, 0x7fffffff}, {1, 0x7ffffffe}, {3, 0x7ffffffd}, {0, -1}}
for _, case in ipairs(reads) do
    buffer.position = case[1]
    if case[3] then
        check.equal(buffer:ReadBytes(case[2]), case[3])
    else
        check.fails("bytes past its position", buffer.ReadBytes, buffer, case[2])
    end
end

-- A copy takes what a reader would get: all that was written while writing, and never storage past the data.
local source, copy = native.SNBuffer.Create(), native.SNBuffer.Create()
source:BeginWriting(false)
source:Write(string.rep("b", 300))
source:EndWriting()
local copies = {
    {function() source:BeginWriting(false) source:Write("xyz") end, "xyz"},
    {function() source:EndWriting() source.position = 250 end, ""},
    {function() source.position = 1 end, "yz"},
}
for _, case in ipairs(copies) do
    case[1]()
    source:CopyTo(copy)
    check.equal(copy:ReadBytes(copy.size), case[2])
end

-- A frame's header holds the length of the rest in 16 bits: one longer is refused, and the buffer is left as it was,
-- rather than framed with the low bits of its length.
local frames = {{65535, 65537}, {65536}, {70000}}
for _, case in ipairs(frames) do
    local frame = native.SNBuffer.Create()
    frame:BeginPacket()
    frame:Write(string.rep("f", case[1]))
    if case[2] then
        check.equal(frame:EndPacket(), case[2])
        check.equal(frame:PeekPacketSize(0), case[1])
    else
        check.fails("at most 65535 bytes after its header, not " .. case[1], frame.EndPacket, frame)
        check.equal(frame.size, case[1] + 2)
        check.equal(frame:PeekPacketSize(0), 0)
    end
end
