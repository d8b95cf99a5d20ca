-- wrk script: the daily hello as the page sends it. Reports answers other than 204.
local common = dofile((debug.getinfo(1, "S").source:match("^@(.*/)") or "") .. "common.lua")
common.countAnswersOtherThan(204)

wrk.method = "POST"
wrk.headers["Content-Type"] = "application/json"
wrk.body = '{"g":"lexorb","p":"web","n":0}'
