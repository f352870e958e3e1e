/*
 * Checks how TretEnvLote turns a provider's answer to a submitted lot into InfRec: the receipt
 * data when the lot was taken, and a list of messages when it was not. Ler runs each XML on a new
 * reader with the provider set first, since the provider decides which elements are looked for.
 * Rejections, errors in other layouts and SOAP faults all end up in the one MsgRetorno list. Only
 * a text that is not XML or a provider with no reader leads to an exception.
 */
#include <gtest/gtest.h>

#include <string>

#include "fiscal/base/ERUDaDFeException.h"
#include "nfse/legado/webservices/pnfsRetEnvLote.h"

namespace nfse::legado {
namespace {

// The reader lives only for this call, so InfRec is returned by value. If LerXml throws, the
// exception reaches the test and resultado keeps its old value.
TInfRec Ler(TnfseProvedor p, const std::string& xml, bool* resultado = nullptr) {
  TretEnvLote r;
  r.Provedor = p;
  r.Leitor.Arquivo = xml;
  const bool ok = r.LerXml();
  if (resultado) *resultado = ok;
  return r.InfRec;
}

TEST(RetEnvLoteLegado, ABRASFRecebido) {
  const std::string aceito =
      "<EnviarLoteRpsResposta xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><NumeroLote>12</NumeroLote>"
      "<DataRecebimento>2026-12-19T10:11:12</DataRecebimento><Protocolo>7A1B2C</Protocolo>"
      "</EnviarLoteRpsResposta>";
  bool ok = false;
  const TInfRec r = Ler(proGINFES, aceito, &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(r.NumeroLote, "12");
  EXPECT_EQ(r.Protocolo, "7A1B2C");
  EXPECT_EQ(r.DataRecebimento, (DateTime{{2026, 12, 19}, {10, 11, 12}}));
  EXPECT_TRUE(r.MsgRetorno.empty());

  // A receipt date of ten characters is a date alone.
  const TInfRec d = Ler(proBetha,
                        "<EnviarLoteRpsResposta><DataRecebimento>2026-12-18</DataRecebimento>"
                        "<Protocolo>9</Protocolo></EnviarLoteRpsResposta>");
  // The empty braces stand for a zero time: 2026-12-18 is read as that day at 00:00:00.
  EXPECT_EQ(d.DataRecebimento, (DateTime{{2026, 12, 18}, {}}));
}

// In the first message the RPS block comes before Codigo and holds a Numero of its own, so each
// field must be taken from its own level. The prefix ns3 is ignored when elements are matched.
TEST(RetEnvLoteLegado, ABRASFMensagensDaListaComORpsDeCada) {
  const std::string recusado =
      "<ns3:EnviarLoteRpsResposta xmlns:ns3=\"http://www.abrasf.org.br/nfse.xsd\">"
      "<ns3:ListaMensagemRetorno>"
      "<ns3:MensagemRetorno><ns3:IdentificacaoRps><ns3:Numero>7</ns3:Numero><ns3:Serie>A</ns3:Serie>"
      "<ns3:Tipo>2</ns3:Tipo></ns3:IdentificacaoRps><ns3:Codigo>E10</ns3:Codigo>"
      "<ns3:Mensagem>RPS j&#225; informado.</ns3:Mensagem><ns3:Correcao>Use outro n&#250;mero.</ns3:Correcao>"
      "</ns3:MensagemRetorno>"
      "<ns3:MensagemRetorno><ns3:Codigo>E160</ns3:Codigo><ns3:Mensagem>Lote sem RPS</ns3:Mensagem>"
      "</ns3:MensagemRetorno>"
      "</ns3:ListaMensagemRetorno>"
      // A text that names an element is no element: nothing is read from it.
      "<!-- <MensagemRetorno><Codigo>X</Codigo></MensagemRetorno> -->"
      "</ns3:EnviarLoteRpsResposta>";
  const TInfRec r = Ler(proGINFES, recusado);
  // The XML comment in the answer spells out a third message. A search through the raw text would
  // find it and give three entries.
  ASSERT_EQ(r.MsgRetorno.size(), 2u);
  EXPECT_EQ(r.MsgRetorno[0].Codigo, "E10");
  EXPECT_EQ(r.MsgRetorno[0].Mensagem, "RPS já informado.");
  EXPECT_EQ(r.MsgRetorno[0].Correcao, "Use outro número.");
  EXPECT_EQ(r.MsgRetorno[0].IdentificacaoRps.Numero, "7");
  EXPECT_EQ(r.MsgRetorno[0].IdentificacaoRps.Serie, "A");
  // Tipo 2 in the answer maps to trNFConjugada. It is not the default, so this shows that the
  // value was really read.
  EXPECT_EQ(r.MsgRetorno[0].IdentificacaoRps.Tipo, trNFConjugada);
  // The second message refers to no RPS: its own fields only, the type its default.
  EXPECT_EQ(r.MsgRetorno[1].Codigo, "E160");
  // The first message has RPS number 7. An empty value here proves that it does not leak into the
  // next entry.
  EXPECT_EQ(r.MsgRetorno[1].IdentificacaoRps.Numero, "");
  EXPECT_EQ(r.MsgRetorno[1].IdentificacaoRps.Tipo, trRPS);
  EXPECT_TRUE(r.Protocolo.empty());
}

// One answer combines four error layouts, each with its own element names for code and text, and
// none sits inside the usual root. All four are collected, so finding one does not stop the search
// for the others.
TEST(RetEnvLoteLegado, ABRASFErrosDeOutrasFormasEFalhasSoap) {
  const std::string xml =
      "<Envelope><Body><Resposta>"
      "<ErroWebServiceResposta><CodigoErro>99</CodigoErro><MensagemErro>Servi&#231;o parado</MensagemErro>"
      "</ErroWebServiceResposta>"
      "<Erro><ErroID>3</ErroID><ErroMensagem>CNPJ inv&#225;lido</ErroMensagem><ErroSolucao>Corrija</ErroSolucao></Erro>"
      "</Resposta>"
      "<Fault><faultcode>soap:Server</faultcode><faultstring>Falha interna</faultstring><detail>pilha</detail></Fault>"
      "<Fault><Code><Value>soap:Receiver</Value></Code><Reason><Text>Tempo esgotado</Text></Reason></Fault>"
      "</Body></Envelope>";
  const TInfRec r = Ler(proISSNet, xml);
  // The order is fixed: the web service error, then Erro, then the two faults as they stand in the
  // document. The indexes below depend on it.
  ASSERT_EQ(r.MsgRetorno.size(), 4u);
  EXPECT_EQ(r.MsgRetorno[0].Codigo, "99");
  EXPECT_EQ(r.MsgRetorno[0].Mensagem, "Serviço parado");
  EXPECT_EQ(r.MsgRetorno[1].Codigo, "3");
  EXPECT_EQ(r.MsgRetorno[1].Mensagem, "CNPJ inválido");
  EXPECT_EQ(r.MsgRetorno[1].Correcao, "Corrija");
  // This is the SOAP 1.1 form, with faultcode and faultstring. Its detail goes to Correcao.
  EXPECT_EQ(r.MsgRetorno[2].Codigo, "soap:Server");
  EXPECT_EQ(r.MsgRetorno[2].Mensagem, "Falha interna");
  EXPECT_EQ(r.MsgRetorno[2].Correcao, "pilha");
  // This is the SOAP 1.2 form, where the code is nested in Code/Value and the text in Reason/Text.
  EXPECT_EQ(r.MsgRetorno[3].Codigo, "soap:Receiver");
  EXPECT_EQ(r.MsgRetorno[3].Mensagem, "Tempo esgotado");
}

TEST(RetEnvLoteLegado, DataMalformadaEncerraALeituraNomeandoOElemento) {
  bool ok = true;
  const TInfRec r = Ler(proGINFES,
                        "<EnviarLoteRpsResposta><NumeroLote>5</NumeroLote>"
                        "<DataRecebimento>19/13/2026 10:00:00</DataRecebimento></EnviarLoteRpsResposta>",
                        &ok);
  EXPECT_FALSE(ok);
  EXPECT_EQ(r.NumeroLote, "5");  // what was read before stays
  ASSERT_EQ(r.MsgRetorno.size(), 1u);
  EXPECT_NE(r.MsgRetorno[0].Mensagem.find("DataRecebimento"), std::string::npos) << r.MsgRetorno[0].Mensagem;
}

TEST(RetEnvLoteLegado, ElotechChavesEListasComoMensagens) {
  const std::string xml =
      "<EnviarLoteRpsSincronoResposta>"
      "<ListaNfse><CompNfse><Nfse><InfNfse><ChaveAcesso>111</ChaveAcesso></InfNfse></Nfse></CompNfse>"
      "<CompNfse><Nfse><InfNfse><ChaveAcesso>222</ChaveAcesso></InfNfse></Nfse></CompNfse></ListaNfse>"
      "</EnviarLoteRpsSincronoResposta>";
  const TInfRec r = Ler(proElotech, xml);
  // Each CompNfse gives one key, in document order. ChaveAcesso is stored as the Numero of the
  // key.
  ASSERT_EQ(r.ListaChaveNFeRPS.size(), 2u);
  EXPECT_EQ(r.ListaChaveNFeRPS[0].ChaveNFeRPS.Numero, "111");
  EXPECT_EQ(r.ListaChaveNFeRPS[1].ChaveNFeRPS.Numero, "222");
  // Another provider's answer of the same form has no keys.
  EXPECT_TRUE(Ler(proGINFES, xml).ListaChaveNFeRPS.empty());
}

TEST(RetEnvLoteLegado, IssDSFCabecalhoAlertasEErros) {
  const std::string aceito =
      "<ns1:RetornoEnvioLoteRPS xmlns:ns1=\"http://localhost:8080/WsNFe2/lote\">"
      "<Cabecalho><CodCidade>6291</CodCidade><Sucesso>true</Sucesso><NumeroLote>4410</NumeroLote>"
      "<DataEnvioLote>2026-12-19T09:30:00</DataEnvioLote></Cabecalho>"
      "<Alertas><Alerta><Codigo>203</Codigo><Descricao>RPS j&#225; enviado</Descricao></Alerta>"
      "<Alerta><Codigo>204</Codigo><Descricao>Segundo alerta</Descricao></Alerta></Alertas>"
      "<Erros><Erro><Codigo>1</Codigo><Descricao>Erro um</Descricao></Erro></Erros>"
      "</ns1:RetornoEnvioLoteRPS>";
  bool ok = false;
  const TInfRec r = Ler(proIssDSF, aceito, &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(r.Sucesso, "true");
  EXPECT_EQ(r.NumeroLote, "4410");
  // The header has no protocol of its own, so the lot number serves as both: 4410 goes to
  // NumeroLote and to Protocolo.
  EXPECT_EQ(r.Protocolo, "4410");
  EXPECT_EQ(r.DataRecebimento, (DateTime{{2026, 12, 19}, {9, 30, 0}}));
  // Alerts come first and errors after them: 203 and 204, then the single error at index 2. They
  // are reported even though Sucesso is true.
  ASSERT_EQ(r.MsgRetorno.size(), 3u);
  EXPECT_EQ(r.MsgRetorno[0].Codigo, "203");
  EXPECT_EQ(r.MsgRetorno[0].Mensagem, "RPS já enviado");
  EXPECT_EQ(r.MsgRetorno[1].Codigo, "204");
  EXPECT_EQ(r.MsgRetorno[2].Mensagem, "Erro um");

  // Not a success: the lot number is not taken as a protocol.
  const TInfRec f = Ler(proIssDSF,
                        "<RetornoEnvioLoteRPS><Cabecalho><Sucesso>false</Sucesso><NumeroLote>4411</NumeroLote>"
                        "</Cabecalho></RetornoEnvioLoteRPS>");
  EXPECT_EQ(f.Sucesso, "false");
  EXPECT_TRUE(f.Protocolo.empty());
  // The answer does give 4411, but a false Sucesso keeps it out of NumeroLote as well. Sucesso
  // itself keeps the text received.
  EXPECT_TRUE(f.NumeroLote.empty());
}

TEST(RetEnvLoteLegado, IssDSFESiatComRespostaDeOutraForma) {
  const std::string xml = "<enviarResponse><enviarReturn>Lote inv&#225;lido</enviarReturn></enviarResponse>";
  const TInfRec d = Ler(proIssDSF, xml);
  ASSERT_EQ(d.MsgRetorno.size(), 1u);
  // With none of the known elements present, the content of the response becomes the message. Its
  // inner tags are kept as text and the character reference is decoded.
  EXPECT_EQ(d.MsgRetorno[0].Mensagem, "<enviarReturn>Lote inválido</enviarReturn>");
  const TInfRec s = Ler(proSiat, "<Resposta><Texto>fora do ar</Texto></Resposta>");
  ASSERT_EQ(s.MsgRetorno.size(), 1u);
  // Only the provider's own words are looked for, so the markup kept around them is not fixed by
  // this test.
  EXPECT_NE(s.MsgRetorno[0].Mensagem.find("fora do ar"), std::string::npos);
  // An empty element with an unknown name yields no message at all.
  EXPECT_TRUE(Ler(proIssDSF, "<Outro/>").MsgRetorno.empty());
}

// Neither failure is reported through the result or MsgRetorno, so a caller of LerXml must also be
// ready for exceptions.
TEST(RetEnvLoteLegado, RespostaQueNaoEhXmlOuProvedorSemLeitor) {
  EXPECT_THROW(Ler(proGINFES, "Servico indisponivel"), fiscal::EXmlInvalido);
  EXPECT_THROW(Ler(proEL, "<retorno/>"), fiscal::ERUDaException);
}

}  // namespace
}  // namespace nfse::legado
