// The local path of an NF-e through the component, printed and never asserted: a 50-item
// note built, written, signed, validated against its schema (loaded once by the
// component), put in the enviNFe batch and its answer read (the authority's part is a
// hook that answers at once), against signing the same note's text alone, in the same
// rounds (each round the path, then the floor). The NFC-e path, with its second write for
// the QR code, is printed beside. Median and fastest of each, the median of the rounds'
// ratios, and the machine's load.
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "bench/medida.h"

#include "fiscal/dfe/tests/Ambiente.h"
#include "fiscal/nfe/RUDaNFe.h"
#include "fiscal/nfe/tests/NotaTeste.h"
#include "fiscal/ssl/tests/CertificadosTeste.h"
#include "platform/testing/caminhos.h"

namespace {

using relogio = std::chrono::steady_clock;

void Nota(fiscal::NotaFiscal& nf, int modelo, int nNF) {
  using namespace fiscal;
  TNFe n = teste::NotaBase(modelo);
  n.Det.Clear();
  for (int i = 1; i <= 50; ++i) teste::ItemSimples(n, i);
  n.Total.ICMSTot.vBC = rtl::Decimal::fromInt(21 * 50);
  n.Total.ICMSTot.vICMS = *rtl::Decimal::parsePlain("189");
  n.Total.ICMSTot.vProd = rtl::Decimal::fromInt(21 * 50);
  n.Total.ICMSTot.vPIS = *rtl::Decimal::parsePlain("17.5");
  n.Total.ICMSTot.vCOFINS = *rtl::Decimal::parsePlain("80");
  n.Total.ICMSTot.vNF = rtl::Decimal::fromInt(21 * 50);
  n.pag[0].vPag = rtl::Decimal::fromInt(21 * 50);
  n.signature = {};
  n.Ide.tpAmb = taHomologacao;
  n.Ide.nNF = nNF;
  n.infNFe.ID.clear();
  nf.NFe() = n;
}

// The authority's answer to a synchronous batch: the note authorised.
std::string Resposta(const std::string& envelope) {
  const auto i = envelope.find("Id=\"NFe");
  const std::string chave = envelope.substr(i + 7, 44);
  return "<soap:Envelope xmlns:soap=\"http://www.w3.org/2003/05/soap-envelope\"><soap:Body><nfeResultMsg>"
         "<retEnviNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\"><tpAmb>2</tpAmb>"
         "<verAplic>BENCH</verAplic><cStat>104</cStat><xMotivo>Lote processado</xMotivo><cUF>35</cUF>"
         "<dhRecbto>2025-03-10T10:20:30-03:00</dhRecbto><protNFe versao=\"4.00\"><infProt><tpAmb>2</tpAmb>"
         "<verAplic>BENCH</verAplic><chNFe>" +
         chave +
         "</chNFe><dhRecbto>2025-03-10T10:20:30-03:00</dhRecbto><nProt>135250000000001</nProt><cStat>100</cStat>"
         "<xMotivo>Autorizado o uso da NF-e</xMotivo></infProt></protNFe></retEnviNFe></nfeResultMsg></soap:Body>"
         "</soap:Envelope>";
}

struct Resultado {
  Medida caminho{}, assinar{}, razao{};
  std::size_t bytes = 0;
};

Resultado Medir(fiscal::TRUDaNFe& nfe, int modelo, int rodadas) {
  std::vector<double> caminho, assinar, razao;
  std::size_t bytes = 0;
  for (int r = 0; r < rodadas; ++r) {
    nfe.NotasFiscais.Clear();
    const auto t0 = relogio::now();
    fiscal::NotaFiscal& n = nfe.NotasFiscais.Add();
    Nota(n, modelo, 1000 + r);
    if (!nfe.Enviar("1", false, true) || !n.Confirmada()) {
      std::fprintf(stderr, "a nota não foi autorizada\n");
      std::exit(1);
    }
    const auto t1 = relogio::now();
    // The same note's text signed alone.
    fiscal::NotaFiscal& s = nfe.NotasFiscais.Add();
    Nota(s, modelo, 1000 + r);
    const std::string xml = s.GerarXML();
    const auto t2 = relogio::now();
    const std::string assinado = nfe.SSL().Assinar(xml, "NFe", "infNFe");
    const auto t3 = relogio::now();
    bytes = n.XMLOriginal().size();
    if (assinado.empty()) std::exit(1);
    caminho.push_back(ms(t1 - t0));
    assinar.push_back(ms(t3 - t2));
    razao.push_back(caminho.back() / assinar.back());
  }
  return {resume(caminho), resume(assinar), resume(razao), bytes};
}

}  // namespace

int main() {
  fiscal_teste::Instalacao inst;
  fiscal_teste::CertificadosTeste certs;
  fiscal::TRUDaNFe nfe;
  auto& c = nfe.Configuracoes();
  c.Geral().setSSLLib(fiscal::libOpenSSL);
  c.Certificados().setArquivoPFX(certs.pfx);
  c.Certificados().setSenha(certs.senha);
  c.WebServices().Ambiente = fiscal::taHomologacao;
  c.Arquivos().setPathSchemas(testing_support::CaminhoFonte("fiscal/schemas") + "/nfe/PL_009_V4");
  c.Arquivos().Salvar = false;
  c.Geral().Salvar = false;
  c.Geral().setIdCSC("1");
  c.Geral().setCSC("CSC-DO-BENCH-0123456789");
  nfe.OnTransmit = [](const std::string& dados, const std::string&, const std::string&, const std::string&,
                      std::string& resposta, int& http, int& interno) {
    resposta = Resposta(dados);
    http = 200;
    interno = 0;
  };
  Medir(nfe, 55, 3);  // warms the schema and the certificate
  const Resultado nfe55 = Medir(nfe, 55, 31);
  c.Geral().setModeloDF(fiscal::moNFCe);
  Medir(nfe, 65, 3);
  const Resultado nfce = Medir(nfe, 65, 31);
  const Carga carga = CargaDaMaquina();
  std::printf("carga da máquina: %.2f %.2f %.2f (%ld núcleos)\n", carga.um, carga.cinco, carga.quinze,
              sysconf(_SC_NPROCESSORS_ONLN));
  const auto imprime = [](const char* nome, const Resultado& r) {
    std::printf("%s (%zu bytes no nfeProc), 31 rodadas alternadas: caminho local mediana %.3f ms, mínimo %.3f ms; "
                "piso (assinar só) mediana %.3f ms, mínimo %.3f ms; razão mediana %.2f, mínima %.2f (alvo <= 4)\n",
                nome, r.bytes, r.caminho.mediana, r.caminho.minimo, r.assinar.mediana, r.assinar.minimo,
                r.razao.mediana, r.razao.minimo);
  };
  imprime("NF-e de 50 itens (montar, escrever, assinar, validar, lote enviNFe, resposta, nfeProc)", nfe55);
  imprime("NFC-e de 50 itens (com a segunda escrita do QR Code)", nfce);
  return 0;
}
