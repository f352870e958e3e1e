/*
 * Feeds hand-written cancellation answers to TretCancNFSe and checks what reading them leaves in
 * InfCanc. Each case goes through Ler, which sets the provider, a fixed clock and the XML, runs
 * LerXml on a new reader and hands back the result, so nothing passes from one case to the next.
 * The provider decides how an answer is read: the same XML can give a message under one and
 * nothing under another. Where a refusal's date is checked, DataHora is null, which is how it is
 * told from a confirmed cancellation.
 */
#include <gtest/gtest.h>

#include <string>

#include "fiscal/base/ERUDaDFeException.h"
#include "nfse/legado/webservices/pnfsRetCancNFSe.h"

namespace nfse::legado {
namespace {

// The time of day is deliberately not midnight. That lets the tests tell a reader that takes the
// whole clock value (proGoverna and proIPM, 15:30:00) from one that keeps only its date
// (proIssDSF, 00:00:00).
const DateTime kAgora{{2026, 12, 19}, {15, 30, 0}};

// Returns InfCanc by value because the reader is destroyed on return. An exception from LerXml
// passes straight through, which ProvedorSemLeitorRecusa relies on, and in that case resultado is
// never written.
TInfCanc Ler(TnfseProvedor p, const std::string& xml, bool* resultado = nullptr) {
  TretCancNFSe r;
  r.Provedor = p;
  // The clock has to be in place before LerXml, since some answers carry no date and the reader
  // takes it from here. With a real clock the expected dates could not be compared exactly.
  r.Relogio = [] { return kAgora; };
  r.Leitor.Arquivo = xml;
  const bool ok = r.LerXml();
  if (resultado) *resultado = ok;
  return r.InfCanc;
}

// Two Id attributes are in play and must not be mixed up: the one on Confirmacao (C77) goes to
// InfCanc.Confirmacao, and the one on InfPedidoCancelamento (P9) goes to Pedido.InfID.ID. The two
// values differ so that a swap would fail.
TEST(RetCancNFSeLegado, ABRASFConfirmacaoComOPedido) {
  const std::string xml =
      "<CancelarNfseResposta xmlns=\"http://www.abrasf.org.br/nfse.xsd\"><RetCancelamento><NfseCancelamento>"
      "<Confirmacao Id=\"C77\"><Pedido><InfPedidoCancelamento Id=\"P9\"><IdentificacaoNfse><Numero>201</Numero>"
      "<Cnpj>11222333000181</Cnpj><InscricaoMunicipal>123</InscricaoMunicipal><CodigoMunicipio>4209102"
      "</CodigoMunicipio></IdentificacaoNfse><CodigoCancelamento>2</CodigoCancelamento></InfPedidoCancelamento>"
      "</Pedido><DataHora>2026-12-19T11:22:33</DataHora></Confirmacao></NfseCancelamento></RetCancelamento>"
      "</CancelarNfseResposta>";
  bool ok = false;
  const TInfCanc c = Ler(proBetha, xml, &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(c.DataHora, (DateTime{{2026, 12, 19}, {11, 22, 33}}));
  EXPECT_EQ(c.Confirmacao, "C77");
  EXPECT_EQ(c.Pedido.InfID.ID, "P9");
  EXPECT_EQ(c.Pedido.CodigoCancelamento, "2");
  EXPECT_EQ(c.Pedido.IdentificacaoNfse.Numero, "201");
  EXPECT_EQ(c.Pedido.IdentificacaoNfse.Cnpj, "11222333000181");
  EXPECT_EQ(c.Pedido.IdentificacaoNfse.CodigoMunicipio, "4209102");
  EXPECT_TRUE(c.MsgRetorno.empty());
}

TEST(RetCancNFSeLegado, ABRASFRecusaDaUmaMensagemPorItemSemRepetir) {
  // The list inside the root: each message once, and no empty entry after them.
  const TInfCanc dentro = Ler(proBetha,
                              "<CancelarNfseResposta><ListaMensagemRetorno>"
                              "<MensagemRetorno><Codigo>E79</Codigo><Mensagem>Nota j&#225; cancelada</Mensagem>"
                              "<Correcao>Nada a fazer</Correcao></MensagemRetorno>"
                              "<MensagemRetorno><Codigo>E80</Codigo><Mensagem>Outra</Mensagem></MensagemRetorno>"
                              "</ListaMensagemRetorno></CancelarNfseResposta>");
  // ASSERT stops the test here when the size is wrong. With EXPECT it would go on and index past
  // the end of the list in the lines below. The same pattern is used before each indexed access in
  // these tests.
  ASSERT_EQ(dentro.MsgRetorno.size(), 2u);
  EXPECT_EQ(dentro.MsgRetorno[0].Codigo, "E79");
  // The answer carries the accent as a numeric character reference, so it must be decoded, and
  // into the same encoding as this literal, since std::string compares bytes.
  EXPECT_EQ(dentro.MsgRetorno[0].Mensagem, "Nota já cancelada");
  EXPECT_EQ(dentro.MsgRetorno[0].Correcao, "Nada a fazer");
  EXPECT_EQ(dentro.MsgRetorno[1].Codigo, "E80");
  EXPECT_TRUE(dentro.DataHora.isNull());
  EXPECT_TRUE(dentro.Sucesso.empty());

  // The list beside the root is read once, from its first message.
  const TInfCanc fora = Ler(proBetha,
                            "<Resposta><CancelarNfseResposta/><ListaMensagemRetorno><MensagemRetorno>"
                            "<Codigo>E1</Codigo><Mensagem>Fora</Mensagem></MensagemRetorno></ListaMensagemRetorno>"
                            "</Resposta>");
  // The root is an empty element here, so E1 can only have come from the list that is its sibling.
  ASSERT_EQ(fora.MsgRetorno.size(), 1u);
  EXPECT_EQ(fora.MsgRetorno[0].Codigo, "E1");
}

// The two answers differ in more than the outcome: the first uses a namespace prefix and the
// second has none, so elements must be found either way. "True" is accepted as success despite its
// capital, and Sucesso keeps the spelling of the answer.
TEST(RetCancNFSeLegado, GinfesSucessoEmQualquerCaixaEMensagemDeSucessoCalada) {
  bool ok = false;
  const TInfCanc c = Ler(proGINFES,
                         "<ns2:CancelarNfseResposta xmlns:ns2=\"http://www.ginfes.com.br/servico_cancelar_nfse_resposta\">"
                         "<ns2:Sucesso>True</ns2:Sucesso><ns2:DataHora>2026-12-19T09:00:00</ns2:DataHora>"
                         "<ns2:MensagemRetorno><ns2:Codigo>A1</ns2:Codigo><ns2:Mensagem>NFS-e Cancelada com sucesso"
                         "</ns2:Mensagem></ns2:MensagemRetorno></ns2:CancelarNfseResposta>",
                         &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(c.Sucesso, "True");
  EXPECT_EQ(c.DataHora, (DateTime{{2026, 12, 19}, {9, 0, 0}}));
  // The text that confirms the cancellation goes to MsgCanc and is left out of MsgRetorno.
  // Otherwise a successful cancellation would show up with a return message, as a refusal does.
  EXPECT_EQ(c.MsgCanc, "NFS-e Cancelada com sucesso");
  EXPECT_TRUE(c.MsgRetorno.empty());

  // This refusal carries a well-formed DataHora on purpose. A null date afterwards therefore comes
  // from Sucesso being false, not from a missing or unreadable element.
  const TInfCanc recusa = Ler(proGINFES,
                              "<CancelarNfseResposta><Sucesso>false</Sucesso><DataHora>2026-12-19T09:00:00</DataHora>"
                              "<MensagemRetorno><Codigo>E2</Codigo><Mensagem>Nota inexistente</Mensagem>"
                              "</MensagemRetorno></CancelarNfseResposta>");
  // Without the provider's success the date is not taken: nothing says it was cancelled.
  EXPECT_TRUE(recusa.DataHora.isNull());
  ASSERT_EQ(recusa.MsgRetorno.size(), 1u);
  EXPECT_EQ(recusa.MsgRetorno[0].Mensagem, "Nota inexistente");
}

// This answer has no Sucesso element. The message with code 05 stands for it: it sets Sucesso to
// "S" and is taken out of the list. Of the two messages sent, only the second stays, so code 9 is
// found at index 0.
TEST(RetCancNFSeLegado, AdmSucessoPeloCodigo) {
  const TInfCanc c = Ler(proAdm,
                         "<CancelarNfseEnvioResposta><ListaMensagemRetorno>"
                         "<MensagemRetorno><Codigo>05</Codigo><Mensagem>NOTA Cancelada Com Sucesso</Mensagem>"
                         "</MensagemRetorno><MensagemRetorno><Codigo>9</Codigo><Mensagem>Aviso</Mensagem>"
                         "</MensagemRetorno></ListaMensagemRetorno></CancelarNfseEnvioResposta>");
  EXPECT_EQ(c.Sucesso, "S");
  ASSERT_EQ(c.MsgRetorno.size(), 1u);
  EXPECT_EQ(c.MsgRetorno[0].Codigo, "9");
}

TEST(RetCancNFSeLegado, DatasPorProvedorEDataMalformada) {
  // SigCorp writes the month first.
  const TInfCanc s = Ler(proSigCorp,
                         "<CancelarNfseResposta><DataHoraCancelamento>12/19/2026 08:07:06</DataHoraCancelamento>"
                         "</CancelarNfseResposta>");
  // Day 19 cannot be a month, so 12/19/2026 has one valid reading, month 12 and day 19. A reader
  // that put the day first would fail on it instead of quietly giving another date.
  EXPECT_EQ(s.DataHora, (DateTime{{2026, 12, 19}, {8, 7, 6}}));
  // 19/19/2026 has no valid month in either order, so the provider that reads the month first and
  // the other one must both reject it.
  for (TnfseProvedor p : {proSigCorp, proBetha}) {
    // Starts as true, the opposite of the expected result, so the check below passes only if the
    // reading really returned false.
    bool ok = true;
    const TInfCanc m = Ler(p,
                           "<CancelarNfseResposta><DataHoraCancelamento>19/19/2026 08:07:06</DataHoraCancelamento>"
                           "</CancelarNfseResposta>",
                           &ok);
    EXPECT_FALSE(ok) << p;
    // A malformed date does not throw. It ends in a false result and one message, which must name
    // the element so that the bad value can be found in the answer.
    ASSERT_EQ(m.MsgRetorno.size(), 1u) << p;
    // Searches for the element name instead of comparing the whole text, which leaves the wording
    // of the message free to change. The text is printed if the search fails.
    EXPECT_NE(m.MsgRetorno[0].Mensagem.find("DataHoraCancelamento"), std::string::npos) << m.MsgRetorno[0].Mensagem;
  }
}

// The same fault is read under two providers, so any difference comes from the provider alone.
// proBetha turns it into a message, while proIssDSF finds nothing it knows and returns false with
// an empty list.
TEST(RetCancNFSeLegado, FalhaSoapSoNoLeitorNacional) {
  const std::string falha =
      "<Envelope><Body><Fault><faultcode>soap:Client</faultcode><faultstring>Assinatura inv&#225;lida</faultstring>"
      "<detail>x</detail></Fault></Body></Envelope>";
  const TInfCanc a = Ler(proBetha, falha);
  ASSERT_EQ(a.MsgRetorno.size(), 1u);
  EXPECT_EQ(a.MsgRetorno[0].Codigo, "soap:Client");
  EXPECT_EQ(a.MsgRetorno[0].Mensagem, "Assinatura inválida");
  // The fault's detail element is present but is not carried over. The lot receipt reader differs:
  // its test expects the detail of a fault in Correcao.
  EXPECT_EQ(a.MsgRetorno[0].Correcao, "");
  bool ok = true;
  EXPECT_TRUE(Ler(proIssDSF, falha, &ok).MsgRetorno.empty());
  EXPECT_FALSE(ok);
}

TEST(RetCancNFSeLegado, IssDSFNotasCanceladasEMensagens) {
  const TInfCanc c = Ler(proIssDSF,
                         "<RetornoCancelamentoNFSe><Cabecalho><Sucesso>true</Sucesso></Cabecalho>"
                         "<NotasCanceladas><Nota><InscricaoMunicipalPrestador>123</InscricaoMunicipalPrestador>"
                         "<NumeroNota>55</NumeroNota><CodigoVerificacao>AB12</CodigoVerificacao></Nota>"
                         "<Nota><NumeroNota>56</NumeroNota></Nota></NotasCanceladas>"
                         "<Alertas><Alerta><Codigo>7</Codigo><Descricao>Fora do prazo</Descricao></Alerta></Alertas>"
                         "</RetornoCancelamentoNFSe>");
  EXPECT_EQ(c.Sucesso, "true");
  // Only the date of the clock is kept: 15:30:00 becomes 00:00:00.
  EXPECT_EQ(c.DataHora, (DateTime{kAgora.date, {}}));  // the provider gives no date: today
  ASSERT_EQ(c.NotasCanceladas.size(), 2u);
  EXPECT_EQ(c.NotasCanceladas[0].NumeroNota, "55");
  EXPECT_EQ(c.NotasCanceladas[0].CodigoVerficacao, "AB12");
  EXPECT_EQ(c.NotasCanceladas[0].InscricaoMunicipalPrestador, "123");
  // The second note carries nothing but its number, so the optional elements may be absent without
  // the note being dropped.
  EXPECT_EQ(c.NotasCanceladas[1].NumeroNota, "56");
  // The alert is reported although Sucesso is true, so a list that is not empty does not by itself
  // mean a refusal for this provider.
  ASSERT_EQ(c.MsgRetorno.size(), 1u);
  EXPECT_EQ(c.MsgRetorno[0].Mensagem, "Fora do prazo");

  // proSiat answers in the same form. Entries under Erros land in the same list as alerts, with
  // Descricao as Mensagem, and a false Sucesso keeps the clock from supplying a date.
  const TInfCanc f = Ler(proSiat, "<RetornoCancelamentoNFSe><Cabecalho><Sucesso>false</Sucesso></Cabecalho>"
                                  "<Erros><Erro><Codigo>3</Codigo><Descricao>Nota inexistente</Descricao></Erro></Erros>"
                                  "</RetornoCancelamentoNFSe>");
  EXPECT_TRUE(f.DataHora.isNull());
  ASSERT_EQ(f.MsgRetorno.size(), 1u);
  EXPECT_EQ(f.MsgRetorno[0].Codigo, "3");
}

// FlgRet is F in both answers, so the flag alone does not decide. The DesOco texts do: the first
// answer counts as cancelled and gets the clock's date, the second does not. "OK!" is not kept as
// a message, which is why two DesOco elements leave one entry.
TEST(RetCancNFSeLegado, GovernaJaCanceladaEOk) {
  const TInfCanc c = Ler(proGoverna,
                         "<RetornoLoteCancelamento><InfRetNotCan><FlgRet>F</FlgRet>"
                         "<DesOco>Nota ja cancelada</DesOco><DesOco>OK!</DesOco></InfRetNotCan>"
                         "</RetornoLoteCancelamento>");
  EXPECT_EQ(c.DataHora, kAgora);
  ASSERT_EQ(c.MsgRetorno.size(), 1u);
  EXPECT_EQ(c.MsgRetorno[0].Mensagem, "Nota ja cancelada");
  const TInfCanc r = Ler(proGoverna,
                         "<RetornoLoteCancelamento><InfRetNotCan><FlgRet>F</FlgRet><DesOco>Nota inexistente</DesOco>"
                         "</InfRetNotCan></RetornoLoteCancelamento>");
  EXPECT_TRUE(r.DataHora.isNull());
  ASSERT_EQ(r.MsgRetorno.size(), 1u);
}

TEST(RetCancNFSeLegado, IpmESigIssPeloCodigoDoResultado) {
  bool ok = false;
  // Code and text share one element and are split at the hyphen: "00001 - Nota cancelada" gives
  // the success code 00001 and the text "Nota cancelada", which goes to MsgCanc.
  const TInfCanc i = Ler(proIPM, "<retorno><mensagem><codigo>00001 - Nota cancelada</codigo></mensagem></retorno>", &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(i.Sucesso, "True");
  EXPECT_EQ(i.MsgCanc, "Nota cancelada");
  EXPECT_EQ(i.DataHora, kAgora);
  const TInfCanc e = Ler(proIPM, "<retorno><mensagem><codigo>00094 - Nota inexistente</codigo></mensagem></retorno>", &ok);
  // For proIPM and proSigIss a refusal returns false even though the answer was read and its
  // message filled in, so false does not mean that nothing was understood.
  EXPECT_FALSE(ok);
  EXPECT_TRUE(e.DataHora.isNull());
  ASSERT_EQ(e.MsgRetorno.size(), 1u);
  EXPECT_EQ(e.MsgRetorno[0].Codigo, "00094");
  EXPECT_EQ(e.MsgRetorno[0].Mensagem, "Nota inexistente");

  const TInfCanc s = Ler(proSigIss, "<RetornoNota><Resultado>0</Resultado></RetornoNota>", &ok);
  EXPECT_FALSE(ok);
  ASSERT_EQ(s.MsgRetorno.size(), 1u);
  EXPECT_EQ(s.MsgRetorno[0].Codigo, "0");
  // The answer holds only the number 0. The text comes from the reader, which has its own wording
  // for this result.
  EXPECT_EQ(s.MsgRetorno[0].Mensagem, "Nota Não Existe");
  const TInfCanc a = Ler(proSigIss,
                         "<RetornoNota><Resultado>1</Resultado><DescricaoProcesso>Cancelamento</DescricaoProcesso>"
                         "<DescricaoErro>sem erros</DescricaoErro></RetornoNota>",
                         &ok);
  EXPECT_TRUE(ok);
  // The two descriptions are joined with a colon and a space: "Cancelamento" and "sem erros".
  EXPECT_EQ(a.MsgCanc, "Cancelamento: sem erros");
  // One entry is expected although the answer names no note.
  EXPECT_EQ(a.NotasCanceladas.size(), 1u);
}

TEST(RetCancNFSeLegado, ElotechDataCompactaEMensagensComORps) {
  const TInfCanc c = Ler(proElotech,
                         "<CancelarNfseResposta><tcRetCancelamento><NfseCancelamento><ConfirmacaoCancelamento>"
                         "<Pedido><InfPedidoCancelamento><IdentificacaoNfse><Numero>88</Numero><Cnpj>11222333000181"
                         "</Cnpj><CodigoMunicipio>4209102</CodigoMunicipio></IdentificacaoNfse></InfPedidoCancelamento>"
                         "</Pedido><DataHora>20261219143000</DataHora></ConfirmacaoCancelamento></NfseCancelamento>"
                         "</tcRetCancelamento><ListaMensagemRetorno><MensagemRetorno><Codigo>A1</Codigo>"
                         "<Mensagem>Aviso</Mensagem><IdentificacaoRps><Numero>7</Numero><Serie>UN</Serie>"
                         "</IdentificacaoRps></MensagemRetorno></ListaMensagemRetorno></CancelarNfseResposta>");
  // The digits run from year to second without separators: 20261219143000 is 2026-12-19 at
  // 14:30:00.
  EXPECT_EQ(c.DataHora, (DateTime{{2026, 12, 19}, {14, 30, 0}}));
  // No element says "S". It follows from the confirmation being there, and the warning in the same
  // answer does not undo it.
  EXPECT_EQ(c.Sucesso, "S");
  EXPECT_EQ(c.Pedido.IdentificacaoNfse.Numero, "88");
  ASSERT_EQ(c.MsgRetorno.size(), 1u);
  EXPECT_EQ(c.MsgRetorno[0].Codigo, "A1");
  EXPECT_EQ(c.MsgRetorno[0].IdentificacaoRps.Numero, "7");
  EXPECT_EQ(c.MsgRetorno[0].IdentificacaoRps.Serie, "UN");
  // No confirmation: no date, no success.
  const TInfCanc r = Ler(proElotech, "<CancelarNfseResposta><ListaMensagemRetorno><MensagemRetorno><Codigo>E1"
                                     "</Codigo></MensagemRetorno></ListaMensagemRetorno></CancelarNfseResposta>");
  EXPECT_TRUE(r.DataHora.isNull());
  EXPECT_TRUE(r.Sucesso.empty());
  ASSERT_EQ(r.MsgRetorno.size(), 1u);
}

// Both cases throw instead of returning false: a provider with no cancellation reader, and a text
// that is not XML. Support depends on the operation, since proEL is refused here but has readers
// for sessions and lot situations.
TEST(RetCancNFSeLegado, ProvedorSemLeitorRecusa) {
  EXPECT_THROW(Ler(proEL, "<retorno/>"), fiscal::ERUDaException);
  EXPECT_THROW(Ler(proBetha, "indisponivel"), fiscal::EXmlInvalido);
}

}  // namespace
}  // namespace nfse::legado
