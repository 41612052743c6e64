/* The item page's gallery. Without this script each thumbnail is a link to its picture; with it
   a thumbnail shows its picture in the main place, the arrow keys and a swipe over the main
   picture step through them, and choosing a variant that has a picture of its own shows it. */
(function () {
  "use strict";

  function start() {
    var list = document.querySelector("[data-gallery]");
    var main = document.querySelector("[data-gallery-main]");
    var links = list ? Array.prototype.slice.call(list.querySelectorAll("a[data-gallery-pic]")) : [];
    var img = main && main.querySelector("img");
    if (!img || links.length === 0) return;
    var source = main.querySelector("source");
    var current = 0;

    function show(i) {
      var count = links.length;
      i = ((i % count) + count) % count;
      current = i;
      var href = links[i].getAttribute("href");
      var stem = href.replace(/\.jpg$/, "");
      if (source) source.setAttribute("srcset", stem + ".webp, " + stem + "-2x.webp 2x");
      img.setAttribute("src", href);
      img.setAttribute("srcset", stem + "-2x.jpg 2x");
      img.removeAttribute("width");
      img.removeAttribute("height");
      var thumb = links[i].querySelector("img");
      img.setAttribute("alt", thumb ? thumb.getAttribute("alt") : "");
      links.forEach(function (link, k) {
        if (k === i) link.setAttribute("aria-current", "true");
        else link.removeAttribute("aria-current");
      });
    }

    links.forEach(function (link, i) {
      link.addEventListener("click", function (event) {
        event.preventDefault();
        show(i);
      });
    });
    document.addEventListener("keydown", function (event) {
      var t = event.target;
      if (t && /^(INPUT|SELECT|TEXTAREA)$/.test(t.tagName)) return;
      if (event.key === "ArrowRight") show(current + 1);
      else if (event.key === "ArrowLeft") show(current - 1);
    });
    var startX = null;
    main.addEventListener("touchstart", function (event) {
      startX = event.touches[0].clientX;
    }, { passive: true });
    main.addEventListener("touchend", function (event) {
      if (startX === null) return;
      var dx = event.changedTouches[0].clientX - startX;
      startX = null;
      if (Math.abs(dx) >= 40) show(dx < 0 ? current + 1 : current - 1);
    });

    var choice = document.querySelector("[data-cart-variant]");
    if (choice) choice.addEventListener("change", function () {
      var option = choice.options[choice.selectedIndex];
      var number = option && option.getAttribute("data-picture");
      links.forEach(function (link, i) {
        if (number && link.getAttribute("data-gallery-pic") === number) show(i);
      });
    });
  }

  if (document.readyState === "loading") document.addEventListener("DOMContentLoaded", start);
  else start();
})();
