-- What the wrk scripts here share: the key text of generated player ids, and the count of answers
-- other than the one expected, told once at the end. A script loads it, from its own folder, with
--   local common = dofile((debug.getinfo(1, "S").source:match("^@(.*/)") or "") .. "common.lua")
local common = {}
local alphabet = "0123456789abcdefghjkmnpqrstvwxyz"

-- The 20 characters of the key alphabet that make player number `n`'s id after "tk_".
function common.keyOf(n)
  local text = ""
  for _ = 1, 20 do
    local digit = n % 32
    text = alphabet:sub(digit + 1, digit + 1) .. text
    n = math.floor(n / 32)
  end
  return text
end

-- wrk's setup, response and done for a script whose answers should all be `expected`: each thread
-- learns its number (`threadIndex`) and counts the others, and the total is printed at the end.
function common.countAnswersOtherThan(expected)
  local threads = {}
  local made = 0
  failures = 0
  function setup(thread)
    thread:set("threadIndex", made)
    made = made + 1
    table.insert(threads, thread)
  end
  function response(status)
    if status ~= expected then failures = failures + 1 end
  end
  function done()
    local total = 0
    for _, thread in ipairs(threads) do total = total + thread:get("failures") end
    print(string.format("answers other than %d: %d", expected, total))
  end
end

return common
