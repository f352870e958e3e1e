#pragma once
// The fiscal configuration: the NFS-e row the screen lists (tnfse) edited together with
// the single rows (Controle 1) of tnfe, tnfce, tmdfe and tcontador. Read into texts per
// column (NULL kept apart from empty), and written back in one transaction with the five
// rows locked; the last numbers the issuing advances (Numero, NumLote, NumRPS) are written
// only when the user changed them, so a save never puts an older number back. The NFS-e
// web password and the NFC-e security code are kept sealed with the installation key;
// a value stored in clear is still read and is sealed at the next save.
#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace db {
class Connection;
}

namespace configfiscal {

using Valores = std::map<std::string, std::optional<std::string>>;  // column -> text, nothing for NULL

struct Configuracao {
  std::int64_t controle = 0;  // the tnfse row
  Valores nfse, nfe, nfce, mdfe, contador;
  std::optional<std::string> logotipo;  // the municipality's JPEG, nothing for none
};

// The columns each table's save writes.
const std::vector<std::string>& ColunasNFSe();
const std::vector<std::string>& ColunasNFe();
const std::vector<std::string>& ColunasNFCe();
const std::vector<std::string>& ColunasMDFe();
const std::vector<std::string>& ColunasContador();

// The row `controle` of tnfse is gone.
struct ConfiguracaoAusente : std::runtime_error {
  ConfiguracaoAusente() : std::runtime_error("O Registro que você selecionou não existe no Banco de Dados.") {}
};

// The NFS-e row `controle` and the four single rows; WebSenha and CSC opened. Throws
// ConfiguracaoAusente, or the sealing facility's message when a sealed value cannot be
// opened on this workstation.
Configuracao LeConfiguracao(db::Connection& c, std::int64_t controle);

// Writes `nova` over what `lida` showed, in one transaction. Throws (nothing written).
void GravaConfiguracao(db::Connection& c, const Configuracao& nova, const Configuracao& lida);

// The municipality's logo is at most this many bytes.
inline constexpr std::size_t kMaximoLogotipo = 64000;
bool LogotipoAceito(std::size_t bytes);
// The logo the NFS-e print reads: `pasta`/NFS-e/logoprefeitura.jpg written with the
// image, or removed when there is none. Throws when the file cannot be written.
void GravaArquivoLogotipo(const std::filesystem::path& pasta, const std::optional<std::string>& logotipo);

// The lists of the security and enumeration combos. The protocol list offers TLS 1.2 and
// newer only; a stored older protocol is shown as TLS 1.2.
const std::vector<std::string>& ListaSSLLib();
const std::vector<std::string>& ListaCryptLib();
const std::vector<std::string>& ListaHttpLib();
const std::vector<std::string>& ListaXmlSignLib();
const std::vector<std::string>& ListaSSLType();
const std::vector<std::string>& ListaRegimeEspecial();
const std::vector<std::string>& ListaTipoTributacao();
const std::vector<std::string>& ListaEmissao();
// The protocol shown for a stored one: itself when offered, TLS 1.2 otherwise.
std::string SSLTypeOferecido(const std::string& guardado);

// Choosing an SSL library proposes the other three libraries and the protocol (CryptLib,
// HttpLib, XmlSignLib, SSLType); nothing when the choice leaves them as they are.
std::optional<std::array<std::string, 4>> PresetSSL(bool nfse, const std::string& lib);

// The check of the accountant's CPF or CNPJ on leaving its field: the message, or empty.
std::string ChecaCpfCnpj(const std::string& texto);
// An NF-e or NFC-e number as shown on leaving its field: left-padded to nine digits.
std::string NumeroMostrado(const std::string& texto);
// The accountant's document shown with its mask (CNPJ, then CPF); empty when neither.
std::string CpfCnpjMostrado(const std::string& digitos);

}  // namespace configfiscal
