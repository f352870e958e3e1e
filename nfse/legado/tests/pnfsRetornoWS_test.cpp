#include <gtest/gtest.h>

#include <string>

#include "nfse/legado/webservices/pnfsRetornoWS.h"

namespace nfse::legado {
namespace {

TEST(RetornoWSLegado, RemoverCaracteresPelasOpcoesDoProvedor) {
  struct Caso {
    const char* nome;
    TConfigRemover remover;
    TnfseProvedor p;
    const char* texto;
    const char* esperado;
  };
  const Caso casos[] = {
      // The "#9" text goes; a real tab stays.
      {"tabulacao", {.Tabulacao = true}, proNenhum, "a#9b\tc", "ab\tc"},
      {"sem tabulacao", {}, proNenhum, "a#9b", "a#9b"},
      {"quebras", {.QuebradeLinhaRetorno = true}, proNenhum, "<a>\r\n1&#xD;&#xd;</a>", "<a>1</a>"},
      {"tags de quebra", {.TagQuebradeLinhaUnica = true}, proNenhum, "x<br&amp;>ylt;brgt;z</>", "xyz"},
      {"e comercial", {.EComercial = true}, proNenhum, "A&amp;B & C", "AB & C"},
      {"e comercial IPM", {.EComercial = true}, proIPM, "A&amp;B & C", "AB  C"},
      // CDATA marks always go, their text stays.
      {"cdata", {}, proNenhum, "<a><![CDATA[<b>1</b>]]></a>", "<a><b>1</b></a>"},
  };
  for (const auto& c : casos) EXPECT_EQ(RemoverCaracteres(c.texto, c.remover, c.p), c.esperado) << c.nome;
}

TEST(RetornoWSLegado, RetornoEscapadoDentroDoReturn) {
  std::string bruto =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n"
      "<soap:Envelope xmlns:soap=\"http://schemas.xmlsoap.org/soap/envelope/\">\r\n <soap:Body>"
      "<ns2:RecepcionarLoteRpsResponse xmlns:ns2=\"http://ws\"><return>"
      "&lt;?xml version=&quot;1.0&quot; encoding=&quot;utf-8&quot;?&gt;"
      "&lt;EnviarLoteRpsResposta&gt;&lt;Protocolo&gt;P-77&lt;/Protocolo&gt;"
      "&lt;Mensagem&gt;Serviço A&amp;amp;B&lt;/Mensagem&gt;&lt;/EnviarLoteRpsResposta&gt;"
      "</return></ns2:RecepcionarLoteRpsResponse></soap:Body></soap:Envelope>";
  const std::string r = ExtrairRetornoWS(bruto, "", "", {});
  // The inner declaration (another spelling than the envelope's) is gone too, so the answer
  // reads as one XML document; the "&" of the message stays escaped.
  EXPECT_EQ(r, "<EnviarLoteRpsResposta><Protocolo>P-77</Protocolo><Mensagem>Serviço A&amp;B</Mensagem>"
               "</EnviarLoteRpsResposta>");
  // The kept copy is the cleaned text: unescaped, no declarations, no blanks between tags.
  EXPECT_EQ(bruto.find("&lt;"), std::string::npos);
  EXPECT_EQ(bruto.find("<?xml"), std::string::npos);
  EXPECT_NE(bruto.find("<soap:Body><ns2:"), std::string::npos);
}

TEST(RetornoWSLegado, GrupoCorpoSoapEElementoInterno) {
  const std::string envelope =
      "<soapenv:Envelope xmlns:soapenv=\"urn:e\"><soapenv:Body><ConsultarLoteRpsResposta>"
      "<ListaNfse><CompNfse><Nfse>1</Nfse></CompNfse></ListaNfse><ListaMensagemRetorno/>"
      "</ConsultarLoteRpsResposta></soapenv:Body></soapenv:Envelope>";
  struct Caso {
    const char* nome;
    std::string texto;
    const char* grupo;
    const char* tag;
    std::string esperado;
  };
  const std::string corpo =
      "<ConsultarLoteRpsResposta><ListaNfse><CompNfse><Nfse>1</Nfse></CompNfse></ListaNfse>"
      "<ListaMensagemRetorno/></ConsultarLoteRpsResposta>";
  const Caso casos[] = {
      {"corpo soapenv", envelope, "", "", corpo},
      {"elemento interno", envelope, "", "ListaNfse", "<CompNfse><Nfse>1</Nfse></CompNfse>"},
      // An inner element with nothing in it leaves the group's content.
      {"interno vazio", envelope, "", "ListaMensagemRetorno", corpo},
      {"grupo nomeado", envelope, "ConsultarLoteRpsResposta", "",
       "<ListaNfse><CompNfse><Nfse>1</Nfse></CompNfse></ListaNfse><ListaMensagemRetorno/>"},
      {"grupo ausente", envelope, "Inexistente", "", envelope},
      // No result or body element: the whole cleaned text.
      {"sem envelope", "<Resposta><Codigo>0</Codigo></Resposta>", "", "", "<Resposta><Codigo>0</Codigo></Resposta>"},
  };
  for (const auto& c : casos) {
    std::string bruto = c.texto;
    EXPECT_EQ(ExtrairRetornoWS(bruto, c.grupo, c.tag, {}), c.esperado) << c.nome;
  }
}

TEST(RetornoWSLegado, AcentosRetiradosQuandoConfigurado) {
  // The older answers write accented letters as HTML entities.
  std::string bruto = "<return><Mensagem>Situa&ccedil;&atilde;o</Mensagem></return>";
  EXPECT_EQ(ExtrairRetornoWS(bruto, "", "", {.RetirarAcentos = true}), "<Mensagem>Situacao</Mensagem>");
}

TEST(RetornoWSLegado, RetornoDeOitoBitsDosProvedoresAntigos) {
  // "Situação" in Windows-1252, as the 8-bit answers come.
  std::string bruto = "<Body><Mensagem>Situa\xe7\xe3o</Mensagem></Body>";
  EXPECT_EQ(ExtrairRetornoWS(bruto, "", "", {.Provedor = proNFSeBrasil}), "<Mensagem>Situação</Mensagem>");
}

}  // namespace
}  // namespace nfse::legado
