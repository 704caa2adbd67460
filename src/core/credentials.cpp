/*
 * Draws temporary passwords and manager keys from their alphabets at the lengths fixed in the
 * header.
 */
#include "core/credentials.h"

#include "core/random.h"

namespace merido::core {

std::string temporary_password() {
    return random_string(TEMP_PASSWORD_LENGTH, TEMP_PASSWORD_ALPHABET);
}

std::string generated_manager_key() {
    return random_string(MANAGER_KEY_LENGTH, MANAGER_KEY_ALPHABET);
}

}  // namespace merido::core
