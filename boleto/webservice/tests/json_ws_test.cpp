// JSON of the bank APIs: bodies written byte for byte, amounts exact, answers read by
// their own number text whatever the locale, member names ignoring case.
#include <gtest/gtest.h>

#include <clocale>

#include "boleto/RUDaBoleto.h"
#include "boleto/webservice/RUDaBoletoWSJson.h"
#include "boleto/webservice/RUDaHttpWS.h"
#include "boleto/webservice/RUDaOAuth.h"

namespace boleto::ws {
namespace {

TEST(JsonWS, TextosEscapadosComoOsBancosRecebem) {
  struct Caso {
    std::string texto, json;
  };
  const std::vector<Caso> casos = {
      {"a/b", "\"a\\/b\""},
      {"aspas \" e \\", "\"aspas \\\" e \\\\\""},
      {"\b\f\n\r\t", "\"\\b\\f\\n\\r\\t\""},
      {std::string("\x01\x1f", 2), "\"\\u0001\\u001f\""},
      {"José Ção", "\"Jos\\u00e9 \\u00c7\\u00e3o\""},
      {"€", "\"\\u20ac\""},
      {"\xF0\x9F\x98\x80", "\"\\ud83d\\ude00\""},
  };
  for (const Caso& c : casos) EXPECT_EQ(EscreverJson(Json(c.texto)), c.json) << c.texto;
}

TEST(JsonWS, ValoresSaemDoTextoExatoDoDecimal) {
  struct Caso {
    const char* valor;
    const char* json;
  };
  for (const Caso& c : {Caso{"150.50", "150.5"}, Caso{"60", "60"}, Caso{"60.00", "60"}, Caso{"0.01", "0.01"},
                        Caso{"21474836.48", "21474836.48"}, Caso{"-3.1000", "-3.1"}, Caso{"0", "0"},
                        Caso{"123456789012.3456", "123456789012.3456"}})
    EXPECT_EQ(EscreverJson(Numero(*rtl::Decimal::parsePlain(c.valor))), c.json) << c.valor;

  Json j = Json::object();
  j["b"] = 1;
  j["a"] = Numero(*rtl::Decimal::parsePlain("2.5"));
  j["c"] = Json::array({true, false, nullptr});
  j["d"] = DataJson(rtl::Date{2024, 3, 5});
  EXPECT_EQ(EscreverJson(j), "{\"b\":1,\"a\":2.5,\"c\":[true,false,null],\"d\":\"2024-03-05\"}");
}

TEST(JsonWS, RespostasLidasSemLocaleSemDoubleEIgnorandoCaixa) {
  // A Brazilian locale in the process does not change how "1234.50" is read.
  const char* antes = std::setlocale(LC_NUMERIC, "pt_BR.UTF-8");
  const Json j = LerJson(
      R"({"Valor":1234.50,"texto":"99.90","inteiro":7,"grande":92233720368547.7580,"flag":true,"lista":[1,2.25],)"
      R"("obj":{"X":"y"},"data":"2024-03-05T10:00:00","ruim":"2024-02-30","nulo":null})");
  EXPECT_EQ(LerValor(j, "valor"), *rtl::Decimal::parsePlain("1234.5"));
  EXPECT_EQ(LerValor(j, "TEXTO"), *rtl::Decimal::parsePlain("99.9"));
  EXPECT_EQ(LerValor(j, "inteiro"), rtl::Decimal::fromInt(7));
  EXPECT_EQ(LerValor(j, "grande"), rtl::Decimal::fromRaw(922337203685477580));
  EXPECT_EQ(LerValor(j, "ausente"), rtl::Decimal());
  EXPECT_EQ(LerInteiro(j, "Inteiro"), 7);
  EXPECT_TRUE(LerLogico(j, "FLAG"));
  EXPECT_EQ(ValorDe(LerLista(j, "lista")[1]), *rtl::Decimal::parsePlain("2.25"));
  EXPECT_EQ(LerTexto(LerObjeto(j, "obj"), "x"), "y");
  EXPECT_EQ(LerData(j, "data"), (rtl::Date{2024, 3, 5}));
  EXPECT_TRUE(LerData(j, "ruim").isNull());
  EXPECT_EQ(LerTexto(j, "nulo"), "");
  EXPECT_TRUE(LerLista(j, "ausente").empty());
  // Written back, the numbers keep their text.
  EXPECT_NE(EscreverJson(j).find("\"Valor\":1234.50,"), std::string::npos);
  if (antes) std::setlocale(LC_NUMERIC, "C");

  struct Errado {
    const char* nome;
  };
  for (const char* nome : {"valor", "flag", "lista", "obj"}) EXPECT_THROW(LerTexto(j, nome), ErroLeituraJson) << nome;
  EXPECT_THROW(LerValor(j, "obj"), ErroLeituraJson);
  EXPECT_THROW(LerLogico(j, "texto"), ErroLeituraJson);
  EXPECT_THROW(LerLista(j, "obj"), ErroLeituraJson);
  EXPECT_THROW(LerJson("{\"a\":"), ErroLeituraJson);
  EXPECT_THROW(LerJson(""), ErroLeituraJson);
}

TEST(JsonWS, FormularioCodificaCadaValor) {
  EXPECT_EQ(Formulario({{"client_secret", "a&b=c d/é"}, {"scope", "x.y"}}),
            "client_secret=a%26b%3Dc%20d%2F%C3%A9&scope=x.y");
}

// The token's lifetime as the answer gives it; one no bank gives (below zero, beyond any
// clock) leaves the token without a lifetime, asked for again at the next request.
TEST(JsonWS, TokenLifetimeIsReadWithinWhatAClockHolds) {
  const rtl::DateTime agora{{2024, 3, 5}, {14, 0, 0, 0}};
  struct Caso {
    const char* expira;
    rtl::DateTime esperado;
  } casos[] = {
      {"3600", {{2024, 3, 5}, {15, 0, 0, 0}}},
      {"\"86400\"", {{2024, 3, 6}, {14, 0, 0, 0}}},
      {"0", agora},
      {"-1", {}},
      {"9223372036854775807", {}},
      {"-9223372036854775807", {}},
      {"31622400000", {}},
  };
  for (const auto& k : casos) {
    SCOPED_TRACE(k.expira);
    TRUDaBoleto boleto;
    boleto.Relogio = [&] { return agora; };
    THttpWS http;
    http.ResultCode = 200;
    TOAuth oauth(http, boleto);
    oauth.LerRespostaToken(std::string(R"({"access_token":"abc","expires_in":)") + k.expira + "}");
    EXPECT_EQ(oauth.Token(), "abc");
    EXPECT_EQ(oauth.Expire(), k.esperado);
    EXPECT_TRUE(oauth.ErroComunicacao().empty());
  }
}

}  // namespace
}  // namespace boleto::ws
