/*
 * Tests two small readers, one for opening a session and one for replacing a note. Each case sets
 * Provedor and the XML before LerXml and then reads the fields of the reader itself. The boolean
 * result says whether the answer was read for that provider, not whether the request succeeded.
 */
#include <gtest/gtest.h>

#include <string>

#include "nfse/legado/webservices/pnfsRetSessaoSubs.h"

namespace nfse::legado {
namespace {

TEST(RetSessaoSubsLegado, SessaoDoEL) {
  TretAbrirSessao s;
  s.Provedor = proEL;
  s.Leitor.Arquivo =
      "<abrirSessaoResponse><return>H4SH-77</return><mensagens>E010 - Senha expira amanha</mensagens>"
      "<mensagens>E011</mensagens><mensagens>E012 - nunca lida</mensagens></abrirSessaoResponse>";
  EXPECT_TRUE(s.LerXml());
  EXPECT_EQ(s.HashIdent, "H4SH-77");
  // E011 has no text after the code and stops the reading, so E012 is not reached although it is
  // well formed. What remains is E010, split at the hyphen.
  ASSERT_EQ(s.MsgRetorno.size(), 1u);  // a message without text ends the list
  EXPECT_EQ(s.MsgRetorno[0].Codigo, "E010");
  EXPECT_EQ(s.MsgRetorno[0].Mensagem, "Senha expira amanha");

  TretAbrirSessao outro;
  outro.Provedor = proGINFES;
  outro.Leitor.Arquivo = "<abrirSessaoResponse><return>X</return></abrirSessaoResponse>";
  // Another provider gets false, not an exception, and the hash stays empty even though the XML
  // contains one.
  EXPECT_FALSE(outro.LerXml());
  EXPECT_EQ(outro.HashIdent, "");
}

TEST(RetSessaoSubsLegado, SubstituicaoMensagensUmaVezEFalha) {
  TretSubsNFSe r;
  r.Provedor = proBetha;
  r.Leitor.Arquivo =
      "<SubstituirNfseResposta><ListaMensagemRetorno><MensagemRetorno><Codigo>E1</Codigo><Mensagem>Um</Mensagem>"
      "</MensagemRetorno><MensagemRetorno><Codigo>E2</Codigo><Mensagem>Dois</Mensagem></MensagemRetorno>"
      "</ListaMensagemRetorno></SubstituirNfseResposta>";
  // True although the answer is a refusal: its messages were read.
  EXPECT_TRUE(r.LerXml());
  ASSERT_EQ(r.MsgRetorno.size(), 2u);
  EXPECT_EQ(r.MsgRetorno[1].Codigo, "E2");

  TretSubsNFSe f;
  f.Provedor = proBetha;
  f.Leitor.Arquivo = "<Envelope><Body><Fault><faultcode>soap:Server</faultcode><faultstring>Parado</faultstring>"
                     "</Fault></Body></Envelope>";
  // A fault counts as read even without the expected root.
  EXPECT_TRUE(f.LerXml());
  ASSERT_EQ(f.MsgRetorno.size(), 1u);
  EXPECT_EQ(f.MsgRetorno[0].Mensagem, "Parado");

  TretSubsNFSe proprio;
  proprio.Provedor = proIssDSF;
  proprio.Leitor.Arquivo = "<SubstituirNfseResposta/>";
  // The root is the expected one, so the false comes from the provider.
  EXPECT_FALSE(proprio.LerXml());
}

}  // namespace
}  // namespace nfse::legado
