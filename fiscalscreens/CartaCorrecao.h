#pragma once
// Correction letters (CC-e) of one issued NF-e, kept in tarquivofiscalcce: the note's
// letters numbered by their order, a new letter written, an unsent one deleted, and a
// written letter sent to the authority as event 110110, recorded with its registration
// date and processed event only once the authority registered it (135 or 136).
//
// The correction text is kept as typed, each line ended by CR LF; it is counted and sent
// as the event allows it: line breaks and tabs become blanks and the ends are trimmed,
// so 15 to 1000 characters of text are sent whatever the lines.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/rtl/datetime.h"

namespace db {
class Connection;
}
namespace fiscal {
class TRUDaNFe;
struct TItemEvento;
}

namespace configfiscal {

// The note the letters correct.
struct NotaCCe {
  std::string documento, numero;    // the sale or complementary note
  std::string docFiscal, numFiscal; // "NF-E" and the NF-e number
  std::string chave;                // the NF-e's access key
};

struct CartaCCe {
  std::int64_t controle = 0;
  int sequencia = 0;  // place among the note's letters, from 1 (the event's nSeqEvento)
  std::string data;   // the registration date, empty while unsent
  std::string correcao;
  bool enviada() const { return !data.empty(); }
};

inline constexpr int kMinimoCorrecao = 15, kMaximoCorrecao = 1000;

// The text as the event carries it: every run of line breaks and tabs one blank, the
// ends trimmed.
std::string TextoDoEvento(const std::string& texto);
// The text as it is stored: its lines each ended by CR LF.
std::string TextoGuardado(const std::string& texto);

// The note's letters, newest first.
std::vector<CartaCCe> CartasDaNota(db::Connection& c, const NotaCCe& n);

enum class Gravacao { Gravada, Tamanho, Repetida };
// A new letter of `texto` for the note; refused (nothing written) when the text is not
// 15 to 1000 characters or the note already has a letter of the same text. Throws on a
// database failure.
Gravacao GravaCarta(db::Connection& c, const NotaCCe& n, const std::string& texto);

// Deletes the unsent letter `controle` of the note; false when it was sent (or is gone).
bool ExcluiCarta(db::Connection& c, const NotaCCe& n, std::int64_t controle);

struct EnvioCCe {
  bool registrada = false;
  std::string erro;  // the message to show when not registered
};
// Sends the unsent letter to the authority through `nfe` (already given its certificate
// and environment), off this thread under the wait screen, and records the authority's
// registration date and the processed event. `cnpj` is the company's, the author of the
// event.
EnvioCCe EnviaCarta(db::Connection& c, ::fiscal::TRUDaNFe& nfe, const NotaCCe& n, const CartaCCe& carta,
                    const std::string& cnpj, const rtl::DateTime& agora);

// The stored processed event of a sent letter; nothing while unsent.
std::optional<std::string> EventoDaCarta(db::Connection& c, std::int64_t controle);

// The event and its result as a stored processed event holds them, for the print.
// Throws when the text is not a processed event.
::fiscal::TItemEvento ItemDoEventoProcessado(const std::string& procEvento);

// "CC-E " + sequence in two digits + " " + NF-e number + " - " + key: the name the
// exports propose and the e-mail attaches.
std::string NomeArquivoCarta(int sequencia, const std::string& numFiscal, const std::string& chave);

}  // namespace configfiscal
