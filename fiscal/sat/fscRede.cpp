/*
 * Turns the SAT network settings into the "config" XML document and back, in memory or through a
 * file. Three text tables tie the enums to the words in the document, for writing and reading
 * alike. Writing puts out the fields that fit the chosen interface, LAN type and proxy mode, while
 * reading asks for every field whatever the mode. A separate function masks the passwords in a
 * document that is already text.
 */
#include "fiscal/sat/fscRede.h"

#include <fstream>

#include "fiscal/util/TextoFiscal.h"
#include "fiscal/xml/fscGerador.h"
#include "fiscal/xml/fscLeitor.h"

namespace fiscal::sat {
namespace {

// Gives the position of the text in the table, which the callers cast straight to the enum. A miss
// sets ok to false and returns 0, the first enumerator: "TOKEN" as LAN type gives lanDHCP.
template <std::size_t N>
int Procurar(bool& ok, const std::string& s, const char* const (&tabela)[N]) {
  for (std::size_t i = 0; i < N; ++i)
    if (SameTextAscii(s, tabela[i])) {
      ok = true;
      return static_cast<int>(i);
    }
  ok = false;
  return 0;
}

// Indexed by enum value, so each table must keep the order of its enum in the header. A new
// enumerator needs its text at the same position, and a new last one also needs the bound in its
// ToStr function moved.
const char* const kTipoInterface[] = {"ETHE", "WIFI"};
const char* const kSegSemFio[] = {"", "WEP", "WPA", "WPA2", "WPAPERSONAL", "WPAENTERPRISE"};
const char* const kTipoLan[] = {"DHCP", "PPPoE", "IPFIX"};

}  // namespace

std::string TipoInterfaceToStr(TTipoInterface t) { return t <= infWIFI ? kTipoInterface[t] : ""; }
TTipoInterface StrToTipoInterface(bool& ok, const std::string& s) {
  return static_cast<TTipoInterface>(Procurar(ok, s, kTipoInterface));
}
std::string SegSemFioToStr(TSegSemFio t) { return t <= segWPA_ENTERPRISE ? kSegSemFio[t] : ""; }
// Empty text matches entry 0, so it gives segNONE with ok true.
TSegSemFio StrToSegSemFio(bool& ok, const std::string& s) {
  return static_cast<TSegSemFio>(Procurar(ok, s, kSegSemFio));
}
std::string TipoLanToStr(TTipoLan t) { return t <= lanIPFIX ? kTipoLan[t] : ""; }
TTipoLan StrToTipoLan(bool& ok, const std::string& s) { return static_cast<TTipoLan>(Procurar(ok, s, kTipoLan)); }

// Settings held for another mode stay out of the document: an SSID kept while tipoInter is infETHE
// is lost in a write and read back.
std::string TRede::GetXMLString() const {
  TGerador g;
  g.Opcoes.IdentarXML = true;
  g.Opcoes.TamanhoIdentacao = 3;
  g.ArquivoFormatoXML = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n";
  g.wGrupo("config");
  g.wCampo(tcStr, "C01", "tipoInter", 1, 4, 1, TipoInterfaceToStr(tipoInter), "Tipo de interface");
  if (tipoInter == infWIFI) {
    g.wCampo(tcStr, "C02", "SSID", 1, 32, 0, SSID, "Nome da rede");
    g.wCampo(tcStr, "C03", "seg", 1, 25, 0, SegSemFioToStr(seg), "Segurança");
    g.wCampo(tcStr, "C04", "codigo", 1, 64, 0, codigo, "Senha da rede");
  }
  g.wCampo(tcStr, "C05", "tipoLan", 1, 8, 1, TipoLanToStr(tipoLan), "Tipo de rede");
  if (tipoLan == lanPPPoE) {
    g.wCampo(tcStr, "C11", "usuario", 1, 64, 0, usuario, "Usuário");
    g.wCampo(tcStr, "C12", "senha", 1, 64, 0, senha, "Senha");
  } else if (tipoLan == lanIPFIX) {
    g.wCampo(tcStr, "C06", "lanIP", 1, 15, 0, lanIP, "IP");
    g.wCampo(tcStr, "C07", "lanMask", 1, 15, 0, lanMask, "Máscara");
    g.wCampo(tcStr, "C08", "lanGW", 1, 15, 0, lanGW, "Gateway");
    g.wCampo(tcStr, "C09", "lanDNS1", 1, 15, 0, lanDNS1, "DNS 1");
    g.wCampo(tcStr, "C10", "lanDNS2", 1, 15, 0, lanDNS2, "DNS 2");
  }
  g.wCampo(tcInt, "C13", "proxy", 1, 1, 1, std::int64_t{proxy}, "Proxy");
  if (proxy > 0) {
    g.wCampo(tcStr, "C14", "proxy_ip", 1, 15, 0, proxy_ip, "IP do proxy");
    // Port 0 stands for "not set" and leaves the tag out.
    if (proxy_porta != 0) g.wCampo(tcInt, "C15", "proxy_porta", 1, 5, 0, std::int64_t{proxy_porta}, "Porta");
    g.wCampo(tcStr, "C16", "proxy_user", 1, 64, 0, proxy_user, "Usuário do proxy");
    g.wCampo(tcStr, "C17", "proxy_senha", 1, 64, 0, proxy_senha, "Senha do proxy");
  }
  g.wGrupo("/config");
  return g.ArquivoFormatoXML;
}

// Clearing first keeps values of an earlier document from surviving; without a "config" group the
// start values remain.
void TRede::SetXMLString(const std::string& xml) {
  Clear();
  TLeitor l;
  l.Arquivo = xml;
  if (l.rExtrai(1, "config").empty()) return;
  auto txt = [&](const char* t) { return LerTexto(l.rCampo(tcStr, t)); };
  auto num = [&](const char* t) { return static_cast<int>(LerInteiroCampo(l.rCampo(tcInt, t))); };
  bool ok = false;
  tipoInter = StrToTipoInterface(ok, txt("tipoInter"));
  SSID = txt("SSID");
  seg = StrToSegSemFio(ok, txt("seg"));
  codigo = txt("codigo");
  tipoLan = StrToTipoLan(ok, txt("tipoLan"));
  lanIP = txt("lanIP");
  lanMask = txt("lanMask");
  lanGW = txt("lanGW");
  lanDNS1 = txt("lanDNS1");
  lanDNS2 = txt("lanDNS2");
  usuario = txt("usuario");
  senha = txt("senha");
  proxy = num("proxy");
  proxy_ip = txt("proxy_ip");
  proxy_porta = num("proxy_porta");
  proxy_user = txt("proxy_user");
  proxy_senha = txt("proxy_senha");
}

// True also when the file has no "config" group.
bool TRede::LoadFromFile(const std::string& arquivo) {
  TLeitor l;
  l.CarregarArquivo(arquivo);
  SetXMLString(l.Arquivo.str());
  return true;
}

// Binary mode keeps the line breaks as GetXMLString made them.
bool TRede::SaveToFile(const std::string& arquivo) const {
  std::ofstream f(arquivo, std::ios::binary | std::ios::trunc);
  if (!f) throw std::runtime_error("Não foi possível criar o arquivo " + arquivo);
  f << GetXMLString();
  // Flushing here brings out write errors still hidden by the buffer, which the destructor would
  // swallow.
  if (!f.flush()) throw std::runtime_error("Falha ao gravar o arquivo " + arquivo);
  return true;
}

// The search includes the "<", so "senha" does not match inside "<proxy_senha>", which needs its
// own entry.
std::string MascararSenhasRede(const std::string& xml) {
  std::string r = xml;
  for (const char* tag : {"codigo", "senha", "proxy_senha"}) {
    const std::string abre = std::string("<") + tag + ">", fecha = std::string("</") + tag + ">";
    for (std::size_t p = r.find(abre); p != std::string::npos; p = r.find(abre, p + 1)) {
      const std::size_t ini = p + abre.size();
      const std::size_t fim = r.find(fecha, ini);
      if (fim == std::string::npos) break;
      // Eight asterisks whatever the length, so the mask does not tell it: in "<senha>abc</senha>"
      // ini is 7, fim is 10 and three characters are replaced.
      r.replace(ini, fim - ini, "********");
    }
  }
  return r;
}

}  // namespace fiscal::sat
