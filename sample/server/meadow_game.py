"""The sample game's handlers for the development server: signing in, and the beat of a signed-in client. Its messages are those of
sample/schema/login.proto, encoded here by hand so that the server needs nothing installed."""

LOGIN = (1, 1)
BEAT = (1, 2)
HEROES = {"player": ("Rowan", 7)}


def varint(value):
    out = bytearray()
    while True:
        byte = value & 0x7F
        value >>= 7
        out.append(byte | (0x80 if value else 0))
        if not value:
            return bytes(out)


def fields(data):
    """The fields of a message, by number: integers and byte strings."""
    found, index = {}, 0
    while index < len(data):
        key, index = read_varint(data, index)
        number, kind = key >> 3, key & 7
        if kind == 0:
            found[number], index = read_varint(data, index)
        elif kind == 2:
            length, index = read_varint(data, index)
            found[number], index = data[index:index + length], index + length
        else:
            raise ValueError(f"field {number} has wire type {kind}")
    return found


def read_varint(data, index):
    value, shift = 0, 0
    while True:
        byte = data[index]
        index += 1
        value |= (byte & 0x7F) << shift
        shift += 7
        if not byte & 0x80:
            return value, index


def login_reply(result, name="", hero_id=0):
    body = varint(1 << 3) + varint(result)
    if name:
        encoded = name.encode()
        body += varint(2 << 3 | 2) + varint(len(encoded)) + encoded
    if hero_id:
        body += varint(3 << 3) + varint(hero_id)
    return body


def register(game):
    @game.on(*LOGIN)
    def login(session, body):
        request = fields(body)
        account = request.get(1, b"").decode()
        token = request.get(2, b"").decode()
        hero = HEROES.get(account)
        if hero and token == "meadow":
            session.send(*LOGIN, login_reply(0, *hero))
        else:
            session.send(*LOGIN, login_reply(1))

    @game.on(*BEAT)
    def beat(session, body):
        session.send(*BEAT)
