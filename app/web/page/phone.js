// What the page itself says to the player, in the game's five languages: the message for a
// browser without WebGL 2, the simulated ad pages, the turn-your-phone hint. The player's
// language is the game's own once it has run here; before that, the browser's.
"use strict";

(function () {
  // The game's LanguageType order.
  const CODES = ["en", "fr", "ar", "ur", "hi"];
  const RTL = new Set(["ar", "ur"]);
  const KEY = "skyhop-language";

  const TEXT = {
    en: {
      noWebgl: "This browser cannot show Skyhop: the game needs WebGL 2, which is missing or switched off here.",
      noWebglTry: "Try turning on hardware acceleration in the browser's settings, updating the browser, or opening this page in another up-to-date browser.",
      turn: "Turn your phone upright to play",
      ad: (s) => `Advertisement - ${s} s`,
      rewarded: (s) => `Rewarded video - ${s} s left; closing now forfeits the reward`,
      appopen: (s) => `Welcome back advertisement - ${s} s`,
      privacy: "Privacy agreement - close to return to the game",
      watch: "Watch to the end", close: "Close", banner: "Advertisement",
      noStorage: "This browser keeps no saves here (private mode or no space): your progress lasts until the page closes.",
    },
    fr: {
      noWebgl: "Ce navigateur ne peut pas afficher Skyhop : le jeu a besoin de WebGL 2, absent ou désactivé ici.",
      noWebglTry: "Essayez d'activer l'accélération matérielle dans les réglages du navigateur, de mettre le navigateur à jour, ou d'ouvrir cette page dans un autre navigateur récent.",
      turn: "Tournez votre téléphone à la verticale pour jouer",
      ad: (s) => `Publicité - ${s} s`,
      rewarded: (s) => `Vidéo récompensée - encore ${s} s ; fermer maintenant annule la récompense`,
      appopen: (s) => `Publicité de bienvenue - ${s} s`,
      privacy: "Accord de confidentialité - fermez pour revenir au jeu",
      watch: "Regarder jusqu'au bout", close: "Fermer", banner: "Publicité",
      noStorage: "Ce navigateur ne garde aucune sauvegarde ici (navigation privée ou plus de place) : votre progression dure jusqu'à la fermeture de la page.",
    },
    ar: {
      noWebgl: "لا يستطيع هذا المتصفح عرض Skyhop: تحتاج اللعبة إلى WebGL 2، وهو غير موجود أو معطّل هنا.",
      noWebglTry: "جرّب تفعيل تسريع الأجهزة في إعدادات المتصفح، أو تحديث المتصفح، أو فتح هذه الصفحة في متصفح حديث آخر.",
      turn: "أدر هاتفك عموديًا لتلعب",
      ad: (s) => `إعلان - ${s} ث`,
      rewarded: (s) => `فيديو بمكافأة - بقي ${s} ث؛ الإغلاق الآن يُلغي المكافأة`,
      appopen: (s) => `إعلان الترحيب - ${s} ث`,
      privacy: "اتفاقية الخصوصية - أغلق للعودة إلى اللعبة",
      watch: "شاهد حتى النهاية", close: "إغلاق", banner: "إعلان",
      noStorage: "لا يحفظ هذا المتصفح أي تقدم هنا (وضع خاص أو لا توجد مساحة): يبقى تقدمك حتى إغلاق الصفحة.",
    },
    ur: {
      noWebgl: "یہ براؤزر Skyhop نہیں دکھا سکتا: گیم کو WebGL 2 چاہیے، جو یہاں موجود نہیں یا بند ہے۔",
      noWebglTry: "براؤزر کی ترتیبات میں ہارڈویئر ایکسلریشن آن کریں، براؤزر اپ ڈیٹ کریں، یا یہ صفحہ کسی دوسرے جدید براؤزر میں کھولیں۔",
      turn: "کھیلنے کے لیے فون سیدھا کریں",
      ad: (s) => `اشتہار - ${s} سیکنڈ`,
      rewarded: (s) => `انعامی ویڈیو - ${s} سیکنڈ باقی؛ ابھی بند کرنے پر انعام نہیں ملے گا`,
      appopen: (s) => `خوش آمدید اشتہار - ${s} سیکنڈ`,
      privacy: "رازداری کا معاہدہ - گیم پر واپس جانے کے لیے بند کریں",
      watch: "آخر تک دیکھیں", close: "بند کریں", banner: "اشتہار",
      noStorage: "یہ براؤزر یہاں کچھ محفوظ نہیں رکھتا (نجی موڈ یا جگہ ختم): آپ کی پیش رفت صفحہ بند ہونے تک رہے گی۔",
    },
    hi: {
      noWebgl: "यह ब्राउज़र Skyhop नहीं दिखा सकता: गेम को WebGL 2 चाहिए, जो यहाँ उपलब्ध नहीं है या बंद है।",
      noWebglTry: "ब्राउज़र की सेटिंग में हार्डवेयर एक्सेलरेशन चालू करें, ब्राउज़र अपडेट करें, या यह पेज किसी दूसरे नए ब्राउज़र में खोलें।",
      turn: "खेलने के लिए फ़ोन सीधा करें",
      ad: (s) => `विज्ञापन - ${s} से.`,
      rewarded: (s) => `इनाम वाला वीडियो - ${s} से. बाकी; अभी बंद करने पर इनाम नहीं मिलेगा`,
      appopen: (s) => `स्वागत विज्ञापन - ${s} से.`,
      privacy: "गोपनीयता अनुबंध - गेम पर लौटने के लिए बंद करें",
      watch: "आख़िर तक देखें", close: "बंद करें", banner: "विज्ञापन",
      noStorage: "यह ब्राउज़र यहाँ कुछ सहेजता नहीं (निजी मोड या जगह नहीं): आपकी प्रगति पेज बंद होने तक रहेगी।",
    },
  };

  function stored() {
    try {
      return localStorage.getItem(KEY);
    } catch (e) {
      return null;  // storage refused: the browser's language below
    }
  }

  function browserLanguage() {
    for (const tag of navigator.languages || [navigator.language || ""]) {
      const code = String(tag).slice(0, 2).toLowerCase();
      if (CODES.includes(code)) return code;
    }
    return "en";
  }

  let current = CODES.includes(stored()) ? stored() : browserLanguage();

  const phone = {
    language: () => current,
    text: () => TEXT[current],
    rtl: () => RTL.has(current),
    // The game's LanguageType (0-4); remembered for the next start's first words.
    follow(type) {
      if (!Number.isInteger(type) || !CODES[type] || CODES[type] === current) return;
      current = CODES[type];
      try {
        localStorage.setItem(KEY, current);
      } catch (e) {
        // kept for this page only
      }
      phone.applyStatic();
    },
    applyStatic() {
      const t = TEXT[current];
      const set = (id, text) => {
        const e = document.getElementById(id);
        if (e) e.textContent = text;
      };
      set("overlay-watch", t.watch);
      set("overlay-close", t.close);
      set("banner", t.banner);
      set("turn-hint", t.turn);
      for (const id of ["overlay", "turn-hint", "no-webgl", "notice"]) {
        const e = document.getElementById(id);
        if (e) e.dir = RTL.has(current) ? "rtl" : "ltr";
      }
    },
    hasWebgl2() {
      try {
        return !!document.createElement("canvas").getContext("webgl2");
      } catch (e) {
        return false;
      }
    },
    // Instead of a black page: what is missing and what to try, and no game to load.
    showNoWebgl() {
      const t = TEXT[current];
      const box = document.getElementById("no-webgl");
      box.querySelector("h1").textContent = t.noWebgl;
      box.querySelector("p").textContent = t.noWebglTry;
      box.dir = RTL.has(current) ? "rtl" : "ltr";
      box.lang = current;
      box.style.display = "flex";
      document.getElementById("splash").style.display = "none";
    },
  };
  window.SkyhopPhone = phone;
})();
