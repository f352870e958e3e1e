/*
 * Checks how TretSitLote works out the situation of a lot and collects its messages in InfSit.
 * Each XML goes through Ler with the provider set first, because the source of Situacao varies:
 * for some providers it is copied from the answer, for others it is derived from a success flag, a
 * status number or the messages received. The expected strings such as "2", "4" and "Erro" are
 * therefore often not found in the XML.
 */
#include <gtest/gtest.h>

#include <string>

#include "nfse/legado/webservices/pnfsRetSitLote.h"

namespace nfse::legado {
namespace {

// A new reader for each call keeps messages of one answer out of the next. The result is copied
// out before the reader is destroyed.
TInfSit Ler(TnfseProvedor p, const std::string& xml, bool* resultado = nullptr) {
  TretSitLote r;
  r.Provedor = p;
  r.Leitor.Arquivo = xml;
  const bool ok = r.LerXml();
  if (resultado) *resultado = ok;
  return r.InfSit;
}

// Situacao is 4 in the XML of all three rows, yet the expected values differ, so the messages
// decide: none gives "4", code E92 gives "2" and another code gives "Erro".
TEST(RetSitLoteLegado, ABRASFSituacaoPelasMensagens) {
  struct Caso {
    const char* nome;
    const char* mensagens;
    const char* situacao;
  };
  // E92 is written with spaces around it. They must be trimmed, or the row would be taken for an
  // error.
  const Caso casos[] = {
      {"processado", "", "4"},
      {"em processamento", "<MensagemRetorno><Codigo> E92 </Codigo><Mensagem>Aguarde</Mensagem></MensagemRetorno>", "2"},
      {"erro", "<MensagemRetorno><Codigo>E10</Codigo><Mensagem>RPS repetido</Mensagem></MensagemRetorno>", "Erro"},
  };
  for (const Caso& c : casos) {
    // An empty text leaves out the whole list element, so the first row tests an answer without a
    // list, not one with an empty list.
    const std::string lista = *c.mensagens ? std::string("<ListaMensagemRetorno>") + c.mensagens + "</ListaMensagemRetorno>" : "";
    bool ok = false;
    const TInfSit s = Ler(proGINFES,
                          "<ConsultarSituacaoLoteRpsResposta xmlns=\"http://www.abrasf.org.br/nfse.xsd\">"
                          "<NumeroLote>12</NumeroLote><Situacao>4</Situacao>" + lista +
                              "</ConsultarSituacaoLoteRpsResposta>",
                          &ok);
    // Reading succeeds in the error row too. The failure shows only in Situacao.
    EXPECT_TRUE(ok) << c.nome;
    EXPECT_EQ(s.NumeroLote, "12") << c.nome;
    EXPECT_EQ(s.Situacao, c.situacao) << c.nome;
  }
  // A fault without the root is an error situation, read.
  bool ok = false;
  const TInfSit f = Ler(proGINFES, "<Envelope><Body><Fault><faultcode>Server</faultcode><faultstring>Parado"
                                   "</faultstring></Fault></Body></Envelope>", &ok);
  EXPECT_TRUE(ok);
  EXPECT_EQ(f.Situacao, "Erro");
  ASSERT_EQ(f.MsgRetorno.size(), 1u);
  EXPECT_EQ(f.MsgRetorno[0].Mensagem, "Parado");
}

TEST(RetSitLoteLegado, SaoPauloResumoDoLoteEChaves) {
  const TInfSit s = Ler(proSP,
                        "<RetornoInformacoesLote><Cabecalho><Sucesso>true</Sucesso><InformacoesLote>"
                        "<NumeroLote>900</NumeroLote><InscricaoPrestador>39616924</InscricaoPrestador>"
                        "<CPFCNPJRemetente><CNPJ>11222333000181</CNPJ></CPFCNPJRemetente>"
                        "<DataEnvioLote>2026-12-19T10:00:00</DataEnvioLote><QtdeNotasProcessadas>2"
                        "</QtdeNotasProcessadas><TempoProcessamento>1</TempoProcessamento>"
                        "<ValorTotalServicos>1500.5</ValorTotalServicos></InformacoesLote></Cabecalho>"
                        "<Alerta><Codigo>203</Codigo><Descricao>Aviso</Descricao><ChaveRPS>"
                        "<InscricaoPrestador>39616924</InscricaoPrestador><SerieRPS>A</SerieRPS>"
                        "<NumeroRPS>7</NumeroRPS></ChaveRPS></Alerta></RetornoInformacoesLote>");
  // The answer has no situation element. A true Sucesso becomes "4", and further down a false one
  // becomes "2".
  EXPECT_EQ(s.Situacao, "4");
  EXPECT_EQ(s.InformacoesLote.NumeroLote, "900");
  // The number is nested in a CNPJ element but stored directly in CPFCNPJRemetente.
  EXPECT_EQ(s.InformacoesLote.CPFCNPJRemetente, "11222333000181");
  EXPECT_EQ(s.InformacoesLote.QtdNotasProcessadas, 2);
  // Compared as decimals, so 1500.5 in the answer and 1500.50 here are equal.
  EXPECT_EQ(s.InformacoesLote.ValorTotalServico, *rtl::Decimal::parsePlain("1500.50"));
  ASSERT_EQ(s.MsgRetorno.size(), 1u);
  EXPECT_EQ(s.MsgRetorno[0].ChaveNFeRPS.NumeroRPS, "7");
  EXPECT_EQ(s.MsgRetorno[0].ChaveNFeRPS.SerieRPS, "A");
  EXPECT_EQ(Ler(proNotaBlu, "<RetornoInformacoesLote><Cabecalho><Sucesso>false</Sucesso></Cabecalho>"
                            "</RetornoInformacoesLote>").Situacao, "2");
  bool ok = true;
  // The returned value is ignored: only the flag matters, and it starts as true so that an unknown
  // root must set it to false.
  Ler(proSP, "<Outra/>", &ok);
  EXPECT_FALSE(ok);
}

TEST(RetSitLoteLegado, InfiscMotivosDeCadaNota) {
  const TInfSit s = Ler(proInfisc,
                        "<res><cLote>33</cLote><sit>100</sit>"
                        "<NFSe><chvAcessoNFSe>K1</chvAcessoNFSe><sit>100</sit><motivos><mot>Aviso um</mot></motivos></NFSe>"
                        "<NFSe><chvAcessoNFSe>K2</chvAcessoNFSe><sit>217</sit>"
                        "<motivos><mot>E123 Error de leiaute</mot><mot>Outro</mot></motivos></NFSe></res>");
  EXPECT_EQ(s.NumeroLote, "33");
  // The lot's sit of 100 becomes "2", and the 200 of the second answer becomes "3".
  EXPECT_EQ(s.Situacao, "2");
  // Every mot gives its own message, one from K1 and two from K2, and each carries the key of its
  // note.
  ASSERT_EQ(s.MsgRetorno.size(), 3u);
  EXPECT_EQ(s.MsgRetorno[0].chvAcessoNFSe, "K1");
  EXPECT_EQ(s.MsgRetorno[0].Mensagem, "Aviso um");
  EXPECT_EQ(s.MsgRetorno[1].chvAcessoNFSe, "K2");
  // The code is the number in front of "Error": "E123 Error de leiaute" gives 123 and "9 Error
  // geral" gives 9. A text without it, such as "Outro", has an empty code.
  EXPECT_EQ(s.MsgRetorno[1].Codigo, "123");
  EXPECT_EQ(s.MsgRetorno[2].Codigo, "");
  // The note of this message has sit 217, so the value expected here is not the note's own.
  EXPECT_EQ(s.MsgRetorno[2].sit, "100");

  const TInfSit r = Ler(proInfisc, "<res><cLote>34</cLote><sit>200</sit><mot>9 Error geral</mot></res>");
  EXPECT_EQ(r.Situacao, "3");
  ASSERT_EQ(r.MsgRetorno.size(), 1u);
  EXPECT_EQ(r.MsgRetorno[0].Codigo, "9");
}

TEST(RetSitLoteLegado, ConamEquiplanoEEL) {
  const TInfSit c = Ler(proCONAM,
                        "<Sdt_consultaprotocoloout><PrtXSts>5</PrtXSts><Id>Arquivo Aceito</Id><Protocolo>P5</Protocolo>"
                        "<Messages><Message><Id>1</Id><Description>x</Description></Message></Messages>"
                        "</Sdt_consultaprotocoloout>");
  // The lot number is taken from Protocolo.
  EXPECT_EQ(c.NumeroLote, "P5");
  EXPECT_TRUE(c.MsgRetorno.empty());  // situation 5 skips the messages

  const TInfSit e = Ler(proEquiplano,
                        "<es><nrLoteRps>8</nrLoteRps><stLote>3</stLote><mensagemRetorno><listaErros><erro>"
                        "<cdMensagem>1</cdMensagem><dsMensagem>Falha</dsMensagem><dsCorrecao>Corrija</dsCorrecao>"
                        "</erro></listaErros><listaAlertas><alerta><cdMensagem>2</cdMensagem><dsMensagem>Aviso"
                        "</dsMensagem></alerta></listaAlertas></mensagemRetorno></es>");
  EXPECT_EQ(e.Situacao, "3");
  // Errors are listed before alerts, and both use the same field names in the answer.
  ASSERT_EQ(e.MsgRetorno.size(), 2u);
  EXPECT_EQ(e.MsgRetorno[0].Correcao, "Corrija");
  EXPECT_EQ(e.MsgRetorno[1].Codigo, "2");

  const TInfSit l = Ler(proEL,
                        "<ret><numeroLote>9</numeroLote><situacaoLoteRps>3</situacaoLoteRps>"
                        "<mensagens>E001 - CNPJ invalido</mensagens><mensagens>E0</mensagens>"
                        "<mensagens>E002 - nunca lida</mensagens></ret>");
  ASSERT_EQ(l.MsgRetorno.size(), 1u);  // a text too short ends the list
  EXPECT_EQ(l.MsgRetorno[0].Codigo, "E001");
  EXPECT_EQ(l.MsgRetorno[0].Mensagem, "CNPJ invalido");
}

}  // namespace
}  // namespace nfse::legado
