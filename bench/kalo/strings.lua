local s = ""
for i = 1, 40000 do s = s .. "abc" end
print(#s)
