// The local path of a road MDF-e with 100 NF-e keys through the component, printed and
// never asserted: built, written, signed, QR supplement and second write, modal and
// document checked against their schemas (loaded once by the component), gzipped and
// Base64-encoded into the synchronous envelope and its answer read (the authority's part
// is a hook that unpacks the message and answers at once), against signing the same
// manifest's text alone, in the same rounds.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "fiscal/dfe/tests/Ambiente.h"
#include "fiscal/mdfe/RUDaMDFe.h"
#include "fiscal/mdfe/tests/ManifestoTeste.h"
#include "fiscal/nfe/Gzip.h"
#include "fiscal/ssl/tests/CertificadosTeste.h"
#include "fiscal/util/Criptografia.h"
#include "platform/testing/caminhos.h"

namespace {

using relogio = std::chrono::steady_clock;
double ms(relogio::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// Takes the vector by value, so sorting leaves the caller's samples in their order. An odd count
// gives the middle element (21 samples give v[10]), an even count the mean of the two middle ones,
// and an empty vector 0 instead of an out-of-range read.
double Mediana(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n == 0 ? 0 : n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// Both manifests of a round are filled here with the same number, so the signing measured alone
// works on the same content as the full path. The fixture's signature is dropped because each
// manifest starts unsigned.
void Preencher(fiscal::mdfe::Manifesto& m, int nMDF) {
  using namespace fiscal::mdfe;
  m.MDFe() = teste::Manifesto(moRodoviario);
  m.MDFe().signature = {};
  m.MDFe().Ide.nMDF = nMDF;
  auto& mun = m.MDFe().infDoc.infMunDescarga[0];
  mun.infNFe.Clear();
  for (int i = 1; i <= 100; ++i) mun.infNFe.New().chNFe = teste::Chave(55, i);
  // Must equal the number of keys added by the loop above; change the two together.
  m.MDFe().tot.qNFe = 100;
}

// Plays the authority: takes the payload out of the envelope, unpacks it and answers with an
// authorization for the key found inside, so the answer belongs to the manifest just sent.
std::string Resposta(const std::string& envelope) {
  const auto a = envelope.find("<mdfeDadosMsg");
  // Searching for the closing bracket from the tag's start skips any attributes the opening tag
  // carries.
  const auto b = envelope.find('>', a) + 1;
  const auto c = envelope.find("</mdfeDadosMsg>", b);
  const std::string mdfe = fiscal::GzipDescompactar(fiscal::Base64Decode(envelope.substr(b, c - b)), 1 << 22);
  const auto i = mdfe.find("Id=\"MDFe");
  // The searched text is 8 characters long, so i + 8 is the first digit of the 44-digit key.
  const std::string chave = mdfe.substr(i + 8, 44);
  return "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body><mdfeRetMsg>"
         "<retMDFe xmlns=\"http://www.portalfiscal.inf.br/mdfe\" versao=\"3.00\"><tpAmb>2</tpAmb><cUF>35</cUF>"
         "<verAplic>BENCH</verAplic><cStat>100</cStat><xMotivo>Autorizado o uso do MDF-e</xMotivo>"
         "<protMDFe versao=\"3.00\"><infProt><tpAmb>2</tpAmb><verAplic>BENCH</verAplic><chMDFe>" +
         chave +
         "</chMDFe><dhRecbto>2026-12-16T10:20:30-03:00</dhRecbto><nProt>935260000000001</nProt><cStat>100"
         "</cStat><xMotivo>Autorizado o uso do MDF-e</xMotivo></infProt></protMDFe></retMDFe></mdfeRetMsg>"
         "</soap:Body></soap:Envelope>";
}

}  // namespace

// An optional first argument sets the number of rounds (for profiling).
int main(int argc, char** argv) {
  // The first three rounds give no sample, so at least 4 are run; text that is not a number
  // becomes 0 and then 4. The default of 24 leaves 21 samples.
  const int rodadas = argc > 1 ? std::max(4, std::atoi(argv[1])) : 24;
  fiscal_teste::Instalacao inst;
  fiscal_teste::CertificadosTeste certs;
  testing_support::writeFile(inst.programa / "RUDaMDFeServicos.ini",
                             "[MDFe_SP_H]\nMDFeRecepcaoSinc_3.00=https://127.0.0.1/ws\n"
                             "URL-QRCode=https://dfe-portal.svrs.rs.gov.br/mdfe/qrCode\n");
  fiscal::mdfe::TRUDaMDFe mdfe;
  auto& c = mdfe.Configuracoes();
  c.Geral().setSSLLib(fiscal::libOpenSSL);
  c.Certificados().setArquivoPFX(certs.pfx);
  c.Certificados().setSenha(certs.senha);
  c.WebServices().Ambiente = fiscal::taHomologacao;
  c.WebServices().setUF("SP");
  c.Arquivos().setPathSchemas(testing_support::CaminhoFonte("fiscal/schemas") + "/mdfe/v3.00");
  c.Arquivos().Salvar = false;
  c.Geral().Salvar = false;
  // Runs within the timed send, so unpacking the message and building the answer count towards the
  // local path.
  mdfe.OnTransmit = [](const std::string& dados, const std::string&, const std::string&, const std::string&,
                       std::string& resposta, int& http, int& interno) {
    resposta = Resposta(dados);
    http = 200;
    interno = 0;
  };
  std::vector<double> caminho, assinar;
  std::size_t bytes = 0;
  for (int r = 0; r < rodadas; ++r) {
    // Emptied each round, so the send handles one manifest and not those of earlier rounds.
    mdfe.Manifestos.Clear();
    const auto t0 = relogio::now();
    auto& m = mdfe.Manifestos.Add();
    Preencher(m, 1000 + r);
    if (!mdfe.Enviar("1", true) || !m.Confirmado()) {
      std::fprintf(stderr, "o manifesto não foi autorizado\n");
      return 1;
    }
    const auto t1 = relogio::now();
    // Added only after the send, to stay out of it. m is read again below, so this relies on Add
    // leaving earlier elements in place.
    auto& s = mdfe.Manifestos.Add();
    Preencher(s, 1000 + r);
    // Generated before t2 is taken, which leaves only the signing between t2 and t3.
    const std::string xml = s.GerarXML();
    const auto t2 = relogio::now();
    const std::string assinado = mdfe.SSL().Assinar(xml, "MDFe", "infMDFe");
    const auto t3 = relogio::now();
    if (assinado.empty()) return 1;
    bytes = m.XMLOriginal().size();
    // Skips after the work is done, so the warm-up rounds run in full and only their times are
    // dropped.
    if (r < 3) continue;  // warms the schemas and the certificate
    caminho.push_back(ms(t1 - t0));
    assinar.push_back(ms(t3 - t2));
  }
  const double a = Mediana(caminho), b = Mediana(assinar);
  std::printf("MDF-e rodoviário com 100 chaves de NF-e (%zu bytes processado), mediana de %zu rodadas:\n", bytes,
              caminho.size());
  std::printf("  caminho local (gerar, assinar, QR-Code, validar modal e documento, gzip e Base64): %.2f ms\n", a);
  std::printf("  somente assinar o mesmo texto: %.2f ms\n", b);
  // For example, 12 ms against 4 ms prints 3.00x. The target is only text: a higher ratio still
  // exits with 0.
  std::printf("  razão: %.2fx (meta: até 4x)\n", b > 0 ? a / b : 0.0);
  return 0;
}
