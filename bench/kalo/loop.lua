local s = 0
for j = 1, 12 do for i = 1, 5000000 do s = s + i end end
print(s)
