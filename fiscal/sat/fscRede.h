#pragma once
// The network settings of the SAT device (wired or wireless, security, address
// assignment, proxy) and the "config" document its network-configuration command takes.
#include <string>

namespace fiscal::sat {

enum TTipoInterface { infETHE, infWIFI };
enum TSegSemFio { segNONE, segWEP, segWPA, segWPA2, segWPA_PERSONAL, segWPA_ENTERPRISE };
enum TTipoLan { lanDHCP, lanPPPoE, lanIPFIX };

std::string TipoInterfaceToStr(TTipoInterface t);
TTipoInterface StrToTipoInterface(bool& ok, const std::string& s);
std::string SegSemFioToStr(TSegSemFio t);
TSegSemFio StrToSegSemFio(bool& ok, const std::string& s);
std::string TipoLanToStr(TTipoLan t);
TTipoLan StrToTipoLan(bool& ok, const std::string& s);

class TRede {
 public:
  std::string codigo;  // wireless pass phrase
  std::string lanDNS1, lanDNS2, lanGW, lanIP, lanMask;
  int proxy = 0;  // 0 none, 1 configured, 2 transparent
  std::string proxy_ip;
  int proxy_porta = 0;
  std::string proxy_senha, proxy_user;
  TSegSemFio seg = segNONE;
  std::string senha;  // PPPoE
  std::string SSID;
  TTipoInterface tipoInter = infETHE;
  TTipoLan tipoLan = lanDHCP;
  std::string usuario;

  // Every field back to its start value, the secrets included.
  void Clear() { *this = {}; }
  // The document, indented by three blanks, with its UTF-8 declaration.
  std::string GetXMLString() const;
  void SetXMLString(const std::string& xml);
  bool LoadFromFile(const std::string& arquivo);
  bool SaveToFile(const std::string& arquivo) const;
};

// The document with the Wi-Fi pass phrase, the PPPoE and proxy passwords masked: for logs
// and copies kept on disk.
std::string MascararSenhasRede(const std::string& xml);

}  // namespace fiscal::sat
