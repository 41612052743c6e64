local s = ""
for i = 1, 46000 do s = s .. "abc" end
print(#s)
